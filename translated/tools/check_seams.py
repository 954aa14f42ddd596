#!/usr/bin/env python3
"""The seam check: every guest address that translated code calls, or hands on
to be called, as a literal must be one the tables answer.

An address passes when it is the start of a function that a section manifest
lists (written, a native, or a trap: a trap ends the program naming itself,
and the trap report counts it with its reason), or the guest address of a
native patch symbol (manifests/natives.tsv). It fails, naming the caller and
the address, when it lies inside a listed function past its start, or when no
manifest lists a function there.

Where the literals are found:
  - in the translated sources (every .cpp and .h of the folder given, the
    tools left out): the argument of LOOKUP_FUNC, get_function or
    lookup_function, and the handler argument of set_task_handler (which the
    task walk hands to get_function). An argument counts when it is a hex
    literal in the guest range, or a name that the file (or a header it
    includes by quotes from the same tree) defines as such a constant; one
    that is a parameter of the function around it makes that function a
    forwarding helper, and the arguments that its calls (in its own file and
    in the files that include it) give at that place are checked the same
    way. The generated `..._address` constants come from the manifests and
    name function starts by construction;
  - in the event overlays' family rows: the cells the family modules read as
    call targets, which the family generator lists (section, row address,
    cell, target) in its call-target table.
A caller in translated/section_NNN/ (or a row of section NNN) reaches an
address inside its own section's range in that section; any other address is
looked up in the sections whose range holds it at their link address.

  check_seams.py --manifests DIR [--sources DIR] [--family-calls FILE] [--stamp FILE]
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the import below would leave a cache in the source tree
import gen_sections  # noqa: E402

GUEST_LOW, GUEST_HIGH = 0x80000000, 0x80800000
HEX_RE = re.compile(r'^0x([0-9A-Fa-f]{1,8})[uU]?$')
IDENT_RE = re.compile(r'^(?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)$')
CONST_RE = re.compile(r'\bconstexpr\s+(?:(?:const|static|inline)\s+)*(?:std::)?(?:uint32_t|int32_t|uint16_t|auto|unsigned)\s+'
                      r'([^;{}()]*?);')
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SECTION_DIR_RE = re.compile(r'(?:^|/)section_(\d{3})(?:/|$)')
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignof', 'static_assert'}


class Index:
    """The listed functions by section."""

    def __init__(self, sections, skipped, natives):
        self.sections = sections
        # Sections without a ROM offset have no table and no function list to
        # judge against: their own calls into their range are not judged.
        self.unjudged = {s.number: s for s in skipped}
        self.native_addresses = {int(n['address'], 0) for n in natives}

    def judge(self, address, caller_section):
        """None when the address may be called, else the fault."""
        if address in self.native_addresses:
            return None
        own_unjudged = self.unjudged.get(caller_section)
        if own_unjudged is not None and own_unjudged.ram <= address < own_unjudged.ram + own_unjudged.size:
            return None
        holding = [s for s in self.sections if s.ram <= address < s.ram + s.size]
        own = [s for s in holding if s.number is not None and s.number == caller_section]
        holding = own or holding
        if any(fn.address == address for s in holding for fn in s.functions):
            return None
        inside = ['%s of section %s, 0x%X past its start' % (describe(fn), s.name, address - fn.address)
                  for s in holding for fn in s.functions
                  if not fn.native and fn.address < address < fn.address + fn.rom_size]
        if inside:
            return 'inside ' + '; inside '.join(inside)
        return 'no manifest lists a function there'


def describe(fn):
    return fn.symbol if fn.name.startswith('func_') or fn.native else '%s (%s)' % (fn.symbol, fn.name)


# ---- the C++ sources -------------------------------------------------------------------------

NOISE_RE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def strip_code(text):
    """The text with comments and string and character literals blanked, line breaks kept."""
    return NOISE_RE.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def split_top(text, sep=',', angles=False):
    """Splits at `sep` outside brackets (and angle brackets, for declarations)."""
    opening, closing = ('([{<', ')]}>') if angles else ('([{', ')]}')
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in opening:
            depth += 1
        elif c in closing:
            depth -= 1
        elif c == sep and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


def balanced(text, open_at):
    """The text between the bracket at open_at and its partner, and the partner's index."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == '(':
            depth += 1
        elif text[i] == ')':
            depth -= 1
            if depth == 0:
                return text[open_at + 1:i], i
    return text[open_at + 1:], len(text)


class Function:
    def __init__(self, name, params, start, end, path):
        self.name, self.params, self.start, self.end, self.path = name, params, start, end, path


SIGNATURE_RE = re.compile(r'([A-Za-z_][A-Za-z0-9_]*)\s*\(([^;{}]*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>,\s*&]+)?$')


def functions_of(code, path):
    """The functions defined outside other functions: name, parameter names, body span."""
    found, stack, last_stop, in_function = [], [], 0, 0
    for m in re.finditer(r'[;{}]', code):
        i, c = m.start(), m.group(0)
        if c == '{':
            head = code[last_stop:i].strip()
            sig = SIGNATURE_RE.search(head) if not in_function else None
            if sig and sig.group(1) not in KEYWORDS:
                in_function += 1
                stack.append((sig.group(1), [param_name(p) for p in split_top(sig.group(2), angles=True) if p], i))
            else:
                stack.append(None)
        elif c == '}' and stack:
            top = stack.pop()
            if top is not None:
                in_function -= 1
                found.append(Function(top[0], top[1], top[2], i, path))
        last_stop = i + 1
    return found


def param_name(param):
    param = param.split('=')[0].strip()
    m = re.search(r'([A-Za-z_][A-Za-z0-9_]*)\s*(?:\[[^\]]*\])?$', param)
    return m.group(1) if m else ''


def constants_of(code):
    """Names defined as constexpr integer constants with a literal value."""
    values = {}
    for m in CONST_RE.finditer(code):
        for item in split_top(m.group(1), angles=True):
            name, eq, value = item.partition('=')
            name, value = name.strip(), value.strip()
            mm = re.match(r'^\{?\s*(0x[0-9A-Fa-f]+)[uU]?\s*\}?$', value)
            if eq and IDENT_RE.match(name) and mm:
                values.setdefault(name, set()).add(int(mm.group(1), 16))
    return values


class Source:
    def __init__(self, path, root):
        self.path = path
        self.rel = os.path.relpath(path, root).replace(os.sep, '/')
        with open(path, encoding='utf-8') as f:
            raw = f.read()
        self.code = strip_code(raw)
        self.includes = INCLUDE_RE.findall(raw)
        m = SECTION_DIR_RE.search(self.rel)
        self.section = int(m.group(1)) if m else None
        self._functions = None
        self._lines = None
        self.constants = constants_of(self.code)
        self.included = []  # the sources of the tree it includes, resolved once all are read
        self.visible = None

    @property
    def functions(self):
        if self._functions is None:
            self._functions = functions_of(self.code, self.rel)
        return self._functions

    def line_of(self, offset):
        return self.code.count('\n', 0, offset) + 1

    def function_at(self, offset):
        for fn in self.functions:
            if fn.start <= offset <= fn.end:
                return fn
        return None


def read_sources(root):
    sources = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d != 'tools']
        for name in files:
            if name.endswith(('.cpp', '.h')):
                path = os.path.normpath(os.path.join(folder, name))
                sources[path] = Source(path, root)
    include_root = os.path.join(root, 'include')
    for src in sources.values():
        for inc in src.includes:
            for base in (os.path.dirname(src.path), include_root):
                path = os.path.normpath(os.path.join(base, inc))
                if path in sources:
                    src.included.append(sources[path])
                    break
    return sources


def visible_constants(source, seen=None):
    """The constants of the file and of the headers of the tree it includes."""
    if source.visible is not None:
        return source.visible
    seen = set() if seen is None else seen
    if source.path in seen:
        return {}
    seen.add(source.path)
    values = {}
    for header in source.included:
        for k, v in visible_constants(header, seen).items():
            values.setdefault(k, set()).update(v)
    for k, v in source.constants.items():
        values[k] = set(v)  # the file's own name hides an included one
    source.visible = values
    return values


# The helpers that move a link address to where its section is loaded: the
# address they are given (their last argument) is the one a call reaches.
RELOCATORS = {'own', 'module_address', 'relocated_address', 'through_section_14', 'second_segment',
              'overlay_function', 'runtime_word', 'event_module_word'}


def unwrap(expr):
    """The expression without casts, outer brackets and relocating helpers."""
    expr = expr.strip()
    while True:
        m = re.match(r'^(?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)\s*\(', expr)
        if m and m.group(1) in RELOCATORS:
            inner, close = balanced(expr, m.end() - 1)
            if close == len(expr) - 1:
                expr = split_top(inner)[-1]
                continue
        m = re.match(r'^(?:static_cast|reinterpret_cast)\s*<[^<>]*>\s*\((.*)\)$', expr, re.S)
        if m:
            expr = m.group(1).strip()
            continue
        m = re.match(r'^\(\s*(?:u?int32_t|unsigned|int)\s*\)\s*(.*)$', expr, re.S)
        if m:
            expr = m.group(1).strip()
            continue
        if expr.startswith('(') and expr.endswith(')'):
            inner, close = balanced(expr, 0)
            if close == len(expr) - 1:
                expr = inner.strip()
                continue
        return expr


def resolve(expr, constants):
    """('address', set), ('name', identifier), or None for what the code cannot be read as."""
    expr = unwrap(expr)
    m = HEX_RE.match(expr)
    if m:
        value = int(m.group(1), 16)
        return ('address', {value}) if GUEST_LOW <= value < GUEST_HIGH else None
    m = IDENT_RE.match(expr)
    if not m:
        return None
    name = m.group(1)
    if name in constants:
        values = {v for v in constants[name] if GUEST_LOW <= v < GUEST_HIGH}
        return ('address', values) if values else None
    return ('name', name)


CALL_RE = re.compile(r'\b(?:LOOKUP_FUNC|get_function|lookup_function)\s*\(')
HANDLER_RE = re.compile(r'\bset_task_handler(?:_address)?\b')


def call_arguments(code):
    """(offset, argument) of every call-target argument in the code."""
    for m in CALL_RE.finditer(code):
        inner, _ = balanced(code, m.end() - 1)
        args = split_top(inner)
        if len(args) == 1 and args[0]:
            yield m.start(), args[0]
    if 'set_task_handler' not in code:
        return
    for m in re.finditer(r'\bcall_guest\s*\(', code):
        inner, _ = balanced(code, m.end() - 1)
        if not HANDLER_RE.search(inner):
            continue
        args = split_top(inner)
        if len(args) >= 5 and HANDLER_RE.search(args[2]):
            yield m.start(), args[4]


def helper_arguments(code, helper, position):
    """(offset, argument) of the argument at `position` of every call of `helper`."""
    for m in re.finditer(r'(?<![\w.>:])(?:[A-Za-z_][A-Za-z0-9_]*::)*%s\s*\(' % re.escape(helper), code):
        inner, _ = balanced(code, m.end() - 1)
        args = split_top(inner)
        if position < len(args):
            yield m.start(), args[position]


def check_sources(root, index):
    sources = read_sources(root)
    includers = {}
    for s in sources.values():
        for header in s.included:
            includers.setdefault(header.path, []).append(s)
    faults = []
    # (path, offset, argument) work items; helpers met along the way add more.
    work = []
    for src in sources.values():
        for offset, arg in call_arguments(src.code):
            work.append((src, offset, arg, 0))
    visited_helpers = set()
    while work:
        src, offset, arg, depth = work.pop()
        constants = visible_constants(src)
        r = resolve(arg, constants)
        if r is None:
            continue
        fn = src.function_at(offset)
        caller = '%s:%d%s' % (src.rel, src.line_of(offset), ' (%s)' % fn.name if fn else '')
        kind, value = r
        if kind == 'address':
            for address in sorted(value):
                fault = index.judge(address, src.section)
                if fault:
                    faults.append('%s calls 0x%08X: %s' % (caller, address, fault))
            continue
        if fn is None or value not in fn.params or depth > 3:
            continue
        key = (src.path, fn.name, fn.params.index(value))
        if key in visited_helpers:
            continue
        visited_helpers.add(key)
        # The helper's calls in its own file and in the files that include it.
        users = [src] + includers.get(src.path, [])
        for user in users:
            for at, a in helper_arguments(user.code, fn.name, key[2]):
                if user is src and fn.start <= at <= fn.end and a.strip() == value:
                    continue
                work.append((user, at, a, depth + 1))
    return faults


# ---- the family rows' call targets ------------------------------------------------------------

def check_family_calls(path, index):
    faults = []
    for row in gen_sections.read_tsv(path):
        section, caller, target = int(row['section']), int(row['row'], 16), int(row['target'], 16)
        fault = index.judge(target, section)
        if fault:
            faults.append('section %d row 0x%08X (%s) calls 0x%08X: %s' % (section, caller, row['cell'], target, fault))
    return faults


def check(manifests, sources_root=None, family_calls=None):
    """The faults found, each one line naming the caller and the address."""
    sections, skipped = gen_sections.load_sections(manifests)
    natives = gen_sections.read_tsv(os.path.join(manifests, 'natives.tsv'))
    index = Index(sections, skipped, natives)
    faults = check_sources(sources_root, index) if sources_root else []
    if family_calls and os.path.exists(family_calls):
        faults += check_family_calls(family_calls, index)
    return sorted(set(faults))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--sources')
    ap.add_argument('--family-calls')
    ap.add_argument('--stamp', help='written when the check passes')
    args = ap.parse_args()
    return finish('seam check', check(args.manifests, args.sources, args.family_calls), args.stamp, 'the seams hold')


def finish(check_name, faults, stamp, stamp_text):
    """Prints the faults; without any, writes the stamp. The exit status."""
    for fault in faults:
        print('%s: %s' % (check_name, fault), file=sys.stderr)
    if faults:
        return 1
    if stamp:
        with open(stamp, 'w', encoding='utf-8') as f:
            f.write(stamp_text + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
