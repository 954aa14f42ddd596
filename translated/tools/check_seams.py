#!/usr/bin/env python3
"""The seam check: every guest address that translated code calls, or hands on
to be called, must be one the tables answer.

An address passes when it is the start of a function that a section manifest
lists (written, a native, or a trap: a trap ends the program naming itself,
and the trap report counts it with its reason), or the guest address of a
native patch symbol (manifests/natives.tsv). It fails, naming the caller and
the address, when it lies inside a listed function past its start, or when no
manifest lists a function there.

Where the call targets are found:
  - in the translated sources (every .cpp and .h of the folder given, the
    tools left out), at the sinks: the argument of LOOKUP_FUNC, get_function
    or lookup_function, and the handler argument of the services that install
    one (set_task_handler's handler, create_actor_task_default's running
    handler), in whatever call hands the service on (call_guest, call, or any
    wrapper that takes the service and then its arguments).
    An argument is read as a value: hex literals, the constants of the file
    and of every header of the tree it includes (however deep), the constant
    locals of the function around it, both sides of a `?:`, every item of a
    constant array indexed, the relocating helpers (which keep the link address
    they are given) and the one-line helpers that return an expression of their
    parameters. The generated `<function>_address` constants come from the
    manifests and name function starts by construction.
    An argument that is a parameter of the function around it makes that
    function a forwarding helper: its calls in every file that includes the
    helper's file (however deep) are read the same way at that place.
    An argument that cannot be read fails the build, unless
    tools/seam_unread.tsv lists it with why it is safe (a value read from
    guest memory at run time, a row cell judged below); an entry there that
    matches nothing fails too, so the list stays short and true.
  - in the handler families' rows: the cells their routines hand to a sink,
    which each family's generator tags as call targets: the event overlays'
    families in their generated call-target table (section, row, cell,
    target); the families whose members are kept in the tree (the event
    actors, the scene modules, the AI states) are read as above, their rows
    being constant objects of the tree.
A caller in translated/section_NNN/ (or a row of section NNN) reaches an
address inside its own section's range in that section; any other address is
looked up in the sections whose range holds it at their link address.

  check_seams.py --manifests DIR [--sources DIR] [--family-calls FILE] [--unread FILE] [--stamp FILE]
"""
import argparse
import fnmatch
import os
import re
import sys

sys.dont_write_bytecode = True  # the imports below would leave a cache in the source tree
import gen_sections  # noqa: E402

GUEST_LOW, GUEST_HIGH = 0x80000000, 0x80800000
HEX_RE = re.compile(r'^(0x[0-9A-Fa-f]{1,8}|[0-9]+)[uU]?$')
IDENT_RE = re.compile(r'^(?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)$')
CONST_RE = re.compile(r'\b(?:constexpr|const)\s+(?:(?:const|static|inline|constexpr)\s+)*(?:std::)?'
                      r'(?:uint32_t|int32_t|uint16_t|auto|unsigned)\s+([^;{}()]*(?:\{[^;{}]*\}[^;{}()]*)*);')
OBJECT_RE = re.compile(r'\b(?:constexpr|const)\s+(?:(?:static|inline|constexpr)\s+)*(?:[A-Za-z_][\w:]*::)?[A-Z][A-Za-z0-9_]*'
                       r'\s+([A-Za-z_][A-Za-z0-9_]*)\s*(\[[^\]]*\])?\s*(?:=\s*(?:[A-Z][A-Za-z0-9_]*\s*)?)?\{')
ENUM_RE = re.compile(r'\benum\s+(?:class\s+)?[A-Za-z_]\w*\s*(?::\s*[\w:]+\s*)?\{|\benum\s*(?::\s*[\w:]+\s*)?\{')
ARRAY_RE = re.compile(r'\b(?:constexpr|const)\s+(?:(?:static|inline|constexpr|const)\s+)*(?:std::)?(?:uint32_t|int32_t|uint16_t|unsigned)'
                      r'\s+([A-Za-z_][A-Za-z0-9_]*)\s*\[(?:[^\[\]]|\[[^\]]*\])*\]\s*=?\s*\{')
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SECTION_DIR_RE = re.compile(r'(?:^|/)section_(\d{3})(?:/|$)')
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignof', 'static_assert'}
TOOLS = os.path.dirname(os.path.abspath(__file__))
DEFAULT_UNREAD = os.path.join(TOOLS, 'seam_unread.tsv')


class Index:
    """The listed functions by section."""

    def __init__(self, sections, skipped, natives):
        self.sections = sections
        # Sections without a ROM offset have no table and no function list to
        # judge against: their own calls into their range are not judged.
        self.unjudged = {s.number: s for s in skipped}
        self.native_addresses = {int(n['address'], 0) for n in natives}
        # The generated address constants: <alias>_address of every listed function.
        self.generated = set()
        for s in sections:
            aliases = gen_sections.alias_names(s)
            for _, alias in list(aliases.items()) + gen_sections.other_aliases(s, aliases):
                self.generated.add(alias + '_address')
        self.generated.update(n['name'] + '_address' for n in natives)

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
    pairs = {'(': ')', '[': ']', '{': '}'}
    opener, closer = text[open_at], pairs[text[open_at]]
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == opener:
            depth += 1
        elif text[i] == closer:
            depth -= 1
            if depth == 0:
                return text[open_at + 1:i], i
    return text[open_at + 1:], len(text)


def normal(expr):
    return ' '.join(expr.split())


class Function:
    def __init__(self, name, params, start, end, path):
        self.name, self.start, self.end, self.path = name, start, end, path
        self.params = [p[0] for p in params]
        self.types = [p[2] for p in params]
        self.defaults = [p[1] for p in params]
        self.required = sum(1 for p in params if p[1] is None)
        self.returns = None  # the expression of a body that is one return statement


SIGNATURE_RE = re.compile(r'([A-Za-z_][A-Za-z0-9_]*)\s*\(([^;{}]*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>,\s*&]+)?$')
RETURN_RE = re.compile(r'^\s*return\s+(.*);\s*$', re.S)


LOCAL_RE = re.compile(r'^(?:(?:const|constexpr|static)\s+)*(?:std::)?[A-Za-z_][\w:]*(?:<[^<>;]*>)?\s*[*&]?\s+([A-Za-z_])')
STRUCT_RE = re.compile(r'\bstruct\s+([A-Za-z_]\w*)\s*(?::[^{;]*)?\{')


def struct_fields(body):
    """The data members of a struct body, in order."""
    fields = []
    for decl in split_top(body, ';'):
        decl = decl.strip()
        pointer = re.match(r'^[^(]*\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\(', decl)
        if pointer:
            fields.append(pointer.group(1))  # a function pointer member
            continue
        if not decl or '(' in decl.split('=')[0].split('{')[0] or decl.startswith(('static', 'using', 'enum', 'struct',
                                                                                      'friend', 'template', 'constexpr')):
            continue
        for i, part in enumerate(split_top(decl)):
            part = re.split(r'=|\{', part, 1)[0].strip()
            part = re.sub(r'\[[^\]]*\]', '', part).strip()
            m = re.search(r'([A-Za-z_]\w*)\s*(?::\s*\d+)?$', part)
            if m and (i > 0 or ' ' in part.strip() or '*' in part):
                fields.append(m.group(1))
    return fields


def functions_of(code, path):
    """The functions defined outside other functions: name, parameters, body span."""
    found, stack, last_stop, in_function = [], [], 0, 0
    for m in re.finditer(r'[;{}]', code):
        i, c = m.start(), m.group(0)
        if c == '{':
            head = code[last_stop:i].strip()
            sig = SIGNATURE_RE.search(head) if not in_function else None
            if sig and sig.group(1) not in KEYWORDS:
                in_function += 1
                stack.append((sig.group(1), [param_of(p) for p in split_top(sig.group(2), angles=True)
                                             if p and p != 'void'], i))
            else:
                stack.append(None)
        elif c == '}' and stack:
            top = stack.pop()
            if top is not None:
                in_function -= 1
                fn = Function(top[0], top[1], top[2], i, path)
                r = RETURN_RE.match(code[top[2] + 1:i])
                if r and ';' not in r.group(1):
                    fn.returns = r.group(1).strip()
                found.append(fn)
        last_stop = i + 1
    return found


def param_of(param):
    """(name, default expression or None) of one declared parameter."""
    decl, eq, default = param.partition('=')
    m = re.search(r'([A-Za-z_][A-Za-z0-9_]*)\s*(?:\[[^\]]*\])?$', decl.strip())
    t = re.search(r'([A-Za-z_][A-Za-z0-9_]*)\s*(?:<[^<>]*>)?\s*[*&]*\s*(?:const\s*)?$', decl.strip()[:m.start()] if m else '')
    return (m.group(1) if m else '', default.strip() if eq else None, t.group(1) if t else None)


def constants_of(code):
    """Names defined as constants (constexpr or const integers), with their initializers."""
    values = {}
    for m in CONST_RE.finditer(code):
        for item in split_top(m.group(1), angles=True):
            item = item.strip()
            name, eq, value = item.partition('=')
            name = name.strip()
            if not eq:
                brace = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)\s*(\[\s*[^\]]*\])?\s*(\{.*\})$', item, re.S)
                if not brace:
                    continue
                name, value = brace.group(1) + (brace.group(2) or ''), brace.group(3)
            array = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)\s*\[[^\]]*\]$', name)
            if array:
                values.setdefault(array.group(1), []).append(('array', value.strip(), m.start()))
            elif IDENT_RE.match(name):
                values.setdefault(name, []).append(('value', value.strip(), m.start()))
    for m in ENUM_RE.finditer(code):
        body, _ = balanced(code, m.end() - 1)
        for item in split_top(body):
            name, eq, value = item.partition('=')
            if eq and IDENT_RE.match(name.strip()):
                values.setdefault(name.strip(), []).append(('value', value.strip(), m.start()))
    for m in ARRAY_RE.finditer(code):
        text, _ = balanced(code, m.end() - 1)
        values.setdefault(m.group(1), []).append(('array', '{' + text + '}', m.start()))
    for m in OBJECT_RE.finditer(code):
        open_at = m.end() - 1
        text, _ = balanced(code, open_at)
        kind = 'array' if m.group(2) else 'value'
        values.setdefault(m.group(1), []).append((kind, '{' + text + '}', m.start()))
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
        self.functions = functions_of(self.code, self.rel)
        self.names = {fn.name for fn in self.functions}
        self._line_starts = None
        consts = constants_of(self.code)
        # File-scope constants only; a function's own are read as its locals.
        self.constants = {k: [v for v in vs if self.function_at(v[2]) is None] for k, vs in consts.items()}
        self.constants = {k: vs for k, vs in self.constants.items() if vs}
        self.structs = {}
        self.included = []  # the sources of the tree it includes, resolved once all are read
        self.closure = None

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


def include_closure(source):
    """The file and every header of the tree it includes, however deep, nearest first."""
    if source.closure is None:
        order, seen, queue = [], {source.path}, [source]
        while queue:
            s = queue.pop(0)
            order.append(s)
            for h in s.included:
                if h.path not in seen:
                    seen.add(h.path)
                    queue.append(h)
        source.closure = order
    return source.closure


# The helpers that move a link address to where its section is loaded: the
# address they are given (their last argument) is the one a call reaches.
RELOCATORS = {'own', 'module_address', 'relocated_address', 'through_section_14', 'second_segment',
              'overlay_function', 'runtime_word', 'event_module_word'}
# The services that install a handler: the handler's place among their arguments.
HANDLER_SERVICES = {'set_task_handler': 1, 'create_actor_task_default': 4}
SERVICE_RE = re.compile(r'\b(set_task_handler|create_actor_task_default)(?:_address)?\b')
SINK_RE = re.compile(r'\b(?:LOOKUP_FUNC|get_function|lookup_function)\s*\(')


class Unread(Exception):
    """An expression the check cannot read as an address."""

    def __init__(self, expr):
        super().__init__(expr)
        self.expr = expr


class Scope:
    """Where an expression stands: its file, the function around it, the place, bound parameters."""

    def __init__(self, src, fn, offset, bound=None):
        self.src, self.fn, self.offset, self.bound = src, fn, offset, bound or {}


def strip_wrappers(expr):
    expr = expr.strip()
    while True:
        m = re.match(r'^(?:static_cast|reinterpret_cast)\s*<[^<>]*>\s*\((.*)\)$', expr, re.S)
        if m:
            expr = m.group(1).strip()
            continue
        m = re.match(r'^\(\s*(?:u?int32_t|unsigned|int)\s*\)\s*(.*)$', expr, re.S)
        if m:
            expr = m.group(1).strip()
            continue
        m = re.match(r'^(?:u?int32_t|unsigned)\s*\{(.*)\}$', expr, re.S)
        if m:
            expr = m.group(1).strip()
            continue
        if expr.startswith('(') and expr.endswith(')'):
            inner, close = balanced(expr, 0)
            if close == len(expr) - 1:
                expr = inner.strip()
                continue
        return expr


def split_ternary(expr):
    """(condition, then, else) of a top-level ?:, or None."""
    depth, question = 0, None
    for i, c in enumerate(expr):
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif depth == 0 and c == '?' and question is None:
            question = i
        elif depth == 0 and c == ':' and question is not None:
            if expr[i - 1:i + 1] == '::' or expr[i:i + 2] == '::':
                continue
            # the first top-level ':' that closes this '?' (nested ?: sit in the else branch)
            return expr[:question], expr[question + 1:i], expr[i + 1:]
    return None


def split_binary(expr):
    """(left, operator, right) at the last top-level + - | of the expression, or None."""
    depth = 0
    for i in range(len(expr) - 1, 0, -1):
        c = expr[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            depth -= 1
        elif depth == 0 and c in '+-|' and expr[i - 1] not in '+-|*/(<>=,' and expr[i + 1:i + 2] not in '+-|=':
            return expr[:i].strip(), c, expr[i + 1:].strip()
    return None


class Reader:
    """Reads call-target expressions as values."""

    def __init__(self, index, sources):
        self.index = index
        self.sources = sources
        self.visible = {}  # path -> {name: [(kind, text, source)]}
        self.locals = {}
        self.structs = {}  # struct name -> its fields in order (a name defined twice is left out)
        self.everywhere = {}  # function name -> [(Function, Source)] of the whole tree
        for src in sources.values():
            for fn in src.functions:
                self.everywhere.setdefault(fn.name, []).append((fn, src))
            for m in STRUCT_RE.finditer(src.code):
                body, _ = balanced(src.code, m.end() - 1)
                fields = struct_fields(body)
                name = m.group(1)
                src.structs.setdefault(name, fields)
                self.structs[name] = None if name in self.structs and self.structs[name] != fields else fields
        self.helpers = {}  # path -> {name: [Function]} of the files visible

    def constants(self, src):
        if src.path not in self.visible:
            values = {}
            for s in reversed(include_closure(src)):  # nearer files hide farther ones
                for k, vs in s.constants.items():
                    values[k] = [(kind, text, s) for kind, text, _ in vs]
            self.visible[src.path] = values
        return self.visible[src.path]

    def functions(self, src):
        if src.path not in self.helpers:
            found = {}
            for s in include_closure(src):
                for fn in s.functions:
                    found.setdefault(fn.name, []).append((fn, s))
            self.helpers[src.path] = found
        return self.helpers[src.path]

    def declarations(self, src, fn):
        """The locals a function declares: [(place, name, kind, initializer)], kind one of = { : or none."""
        key = (src.path, fn.start)
        if key not in self.locals:
            code, found = src.code, []
            marks = [fn.start] + [m.start() for m in re.finditer(r'[;{}]', code[fn.start + 1:fn.end])]
            for i, at in enumerate(marks):
                begin = fn.start + 1 + at - fn.start if i else fn.start + 1
                stop = fn.start + 1 + marks[i + 1] if i + 1 < len(marks) else fn.end
                if i:
                    begin = fn.start + 1 + at + 1
                text = code[begin:stop]
                st = text.strip()
                lead = re.match(r'^(?:if|for|while|switch)\s*\(\s*', st)
                if lead:
                    st = st[lead.end():]
                if not LOCAL_RE.match(st) or st.split()[0] in ('return', 'else', 'case', 'goto', 'delete', 'throw'):
                    continue
                place = begin + (len(text) - len(text.lstrip()))
                parts = split_top(st)
                first = LOCAL_RE.match(parts[0])
                parts[0] = parts[0][first.end() - len(first.group(1)):]
                for part in parts:
                    d = re.match(r'^([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(=|\{|:(?!:))?(.*)$', part, re.S)
                    if not d:
                        break
                    kind, rest = d.group(2), d.group(3)
                    if kind == '{':
                        rest = '{' + rest
                        rest = balanced(rest, 0)[0]
                    elif kind == ':':
                        rest = rest.strip()
                        if not rest and stop < len(code) and code[stop] == '{':
                            rest = '{' + balanced(code, stop)[0] + '}'  # the list is past the statement's split
                        elif rest.startswith('{'):
                            rest = '{' + balanced(rest, 0)[0] + '}'
                        else:
                            rest = rest.split(')')[0].strip()
                    found.append((place, d.group(1), kind, rest.strip()))
            self.locals[key] = found
        return self.locals[key]

    def local(self, scope, name):
        """What a local of the function around the place can hold: its initializer and every
        value assigned to it in the function (a loop's later values included), or None when
        no local of that name is declared before the place."""
        fn = scope.fn
        if fn is None:
            return None
        declared = None
        for place, n, kind, init in self.declarations(scope.src, fn):
            if n == name and place <= scope.offset:
                declared = (place, kind, init)
        if declared is None:
            return None
        place, kind, init = declared
        code = scope.src.code
        found = []
        if kind in ('=', '{'):
            found.append(init)
        elif kind == ':' and init.startswith('{'):
            found += [i for i in split_top(init[1:-1]) if i]  # a range-for over a list: every item
        elif kind == ':':
            found.append(init + '[0]')  # a range-for over a constant array: every item
        for m in re.finditer(r'(?<![\w.>:])%s\s*=(?!=)' % re.escape(name), code[place:fn.end]):
            end = code.find(';', place + m.end())
            value = code[place + m.end():end]
            found.append(split_top(value)[0])
        if not found:
            raise Unread(name)
        return found

    def member(self, base, field, scope, expr, depth, type_name=None):
        """The atoms of base.field: a field of a parameter is forwarded to the helper's calls,
        one of a constant object read from its designated initializer."""
        if scope.fn is not None and base in scope.fn.params and self.local(scope, base) is None:
            return [('param', scope.fn.params.index(base), field)]
        if base in scope.bound:
            objects = scope.bound[base]
        else:
            objects = None
        if objects is not None:
            out = []
            for atom in objects:
                if atom[0] == 'object':
                    out += self.field_of(atom[1], atom[2], field, expr, depth)
                elif atom[0] == 'param' and atom[2] is None:
                    out.append(('param', atom[1], field))
                else:
                    raise Unread(expr)
            return out
        return [a for text, src, t in self.object_texts(base, scope, expr)
                for a in self.field_of(text, src, field, expr, depth, t or type_name)]

    def member_of(self, expr, field, scope, type_name=None):
        """The atoms of field `field` of the object an argument names."""
        e = strip_wrappers(expr).lstrip('&*').strip()
        text = '%s.%s' % (normal(expr), field)
        if e.startswith('{') or re.match(r'^[A-Z]\w*\s*\{', e):
            return self.field_of(e, scope.src, field, text, 0, type_name)
        call = re.match(r'^(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(', e)
        if call:
            inner, close = balanced(e, call.end() - 1)
            if close == len(e) - 1:
                return self.returned_field(call.group(1), split_top(inner) if inner.strip() else [], field, scope, text)
        m = re.match(r'^((?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*))\s*(\[.*\])?$', e, re.S)
        if not m:
            raise Unread(text)
        if m.group(3):
            items = self.array(m.group(2), scope)
            if items is None:
                raise Unread(text)
            return [a for item in items for a in self.field_of(item, scope.src, field, text, 0, type_name)]
        return self.member(m.group(2), field, scope, text, 0, type_name)

    def returned_field(self, name, args, field, scope, text):
        """A field of the object a one-line helper returns, its parameters bound to the arguments."""
        found = []
        for s in include_closure(scope.src):
            if name in s.names:
                found = [(fn, s) for fn in s.functions if fn.name == name and fn.returns is not None
                         and fn.required <= len(args) <= len(fn.params)]
                break
        if len(found) != 1:
            raise Unread(text)
        fn, home = found[0]
        bound = {}
        for i, p in enumerate(fn.params):
            try:
                bound[p] = self.values(args[i] if i < len(args) else fn.defaults[i], scope if i < len(args) else
                                       Scope(home, None, 0), 0)
            except Unread:
                pass
        head = home.code[max(0, fn.start - 300):fn.start]
        t = re.search(r'\b([A-Z][A-Za-z0-9_]*)\s+%s\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const\s*)?$' % re.escape(name), head)
        returned = fn.returns
        body = Scope(home, None, 0, bound)
        m = re.match(r'^([A-Za-z_][\w:]*\s*)?\{(.*)\}$', returned.strip(), re.S)
        if not m:
            raise Unread(text)
        return self.field_of(returned, home, field, text, 0, t.group(1) if t else None, body)

    def object_texts(self, name, scope, expr):
        """The initializers of the constant object(s) a name stands for."""
        if scope.fn is not None:
            inits = self.local(scope, name)
            if inits is not None:
                out = []
                for init in inits:
                    init = strip_wrappers(init).lstrip('&*').strip()
                    m = re.match(r'^((?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*))\s*(\[.*\])?$', init, re.S)
                    if not m:
                        raise Unread(expr)
                    inner = Scope(scope.src, scope.fn, scope.offset)
                    if m.group(3):
                        items = self.array(m.group(2), inner)
                        if items is None:
                            raise Unread(expr)
                        out += [(i, scope.src, self.array_type(m.group(2), inner)) for i in items]
                    else:
                        out += self.object_texts(m.group(2), Scope(scope.src, None, 0), expr)
                return out
        consts = self.constants(scope.src).get(name)
        if not consts or consts[-1][0] != 'value':
            raise Unread(expr)
        return [(consts[-1][1], consts[-1][2], self.object_type(name, consts[-1][2]))]

    def struct(self, name, src):
        """The fields of struct `name` as the file sees it: its own or a header's, nearest first."""
        for s in include_closure(src):
            if name in s.structs:
                return s.structs[name]
        return self.structs.get(name)

    def object_type(self, name, src):
        m = re.search(r'\b([A-Z][A-Za-z0-9_]*)\s+%s\s*(?:\[[^\]]*\])?\s*(?:=\s*)?\{' % re.escape(name), src.code)
        return m.group(1) if m else None

    def array_type(self, name, scope):
        consts = self.constants(scope.src).get(name)
        return self.object_type(name, consts[-1][2]) if consts else None

    def field_of(self, text, src, field, expr, depth, type_name=None, inner=None):
        text = text.strip()
        m = re.match(r'^([A-Za-z_][\w:]*\s*)?\{(.*)\}$', text, re.S)
        if not m:
            raise Unread(expr)
        items = split_top(m.group(2))
        if items and items[0].startswith('.'):
            for item in items:
                d = re.match(r'^\.%s\s*=\s*(.*)$' % re.escape(field), item, re.S)
                if d:
                    return self.values(d.group(1), inner or Scope(src, None, 0), depth + 1)
            raise Unread(expr)
        if m.group(1):
            type_name = m.group(1).strip().split('::')[-1]
        fields = self.struct(type_name, src) if type_name else None
        if fields and field in fields and fields.index(field) < len(items):
            return self.values(items[fields.index(field)], inner or Scope(src, None, 0), depth + 1)
        raise Unread(expr)

    def values(self, expr, scope, depth=0):
        """The atoms an expression can be: ('value', int), ('start', name) or ('param', index)."""
        if depth > 12:
            raise Unread(expr)
        expr = strip_wrappers(expr)
        t = split_ternary(expr)
        if t:
            return self.values(t[1], scope, depth + 1) + self.values(t[2], scope, depth + 1)
        m = HEX_RE.match(expr)
        if m:
            return [('value', int(m.group(1), 0))]
        b = split_binary(expr)
        if b:
            left, right = self.values(b[0], scope, depth + 1), self.values(b[2], scope, depth + 1)
            if all(k == 'value' for k, _ in left + right):
                op = {'+': lambda x, y: x + y, '-': lambda x, y: x - y, '|': lambda x, y: x | y}[b[1]]
                return [('value', op(x, y) & 0xFFFFFFFF) for _, x in left for _, y in right]
            raise Unread(expr)
        m = re.match(r'^((?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*))\s*\($', expr[:expr.find('(') + 1]) \
            if '(' in expr else None
        if m:
            inner, close = balanced(expr, expr.find('('))
            if close == len(expr) - 1:
                return self.call_values(m.group(2), split_top(inner) if inner.strip() else [], scope, expr, depth)
            raise Unread(expr)
        m = re.match(r'^((?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*))\s*\[(.*)\]$', expr, re.S)
        if m:
            items = self.array(m.group(2), scope)
            if items is None:
                raise Unread(expr)
            return [a for item in items for a in self.values(item, scope, depth + 1)]
        m = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)\s*(?:\.|->)\s*([A-Za-z_][A-Za-z0-9_]*)$', expr)
        if m:
            return self.member(m.group(1), m.group(2), scope, expr, depth)
        m = IDENT_RE.match(expr)
        if not m:
            raise Unread(expr)
        name = m.group(1)
        qualified = '::' in expr
        if not qualified and name in scope.bound:
            return scope.bound[name]
        if not qualified and scope.fn is not None:
            inits = self.local(scope, name)
            if inits is not None:
                return [a for init in inits for a in self.values(init, scope, depth + 1)]
            if name in scope.fn.params:
                return [('param', scope.fn.params.index(name), None)]
        consts = self.constants(scope.src).get(name)
        if consts:
            kind, text, src = consts[-1]
            if kind == 'value':
                inner = Scope(src, None, 0)
                return self.values(text, inner, depth + 1)
        if name in self.index.generated:
            return [('start', name)]
        raise Unread(expr)

    def array(self, name, scope):
        consts = self.constants(scope.src).get(name)
        if not consts or consts[-1][0] != 'array':
            return None
        text = consts[-1][1].strip()
        if text.startswith('{') and text.endswith('}'):
            return [i for i in split_top(text[1:-1]) if i]
        return None

    def call_values(self, name, args, scope, expr, depth, lookup=None):
        if name in RELOCATORS and args:
            return self.values(args[-1], scope, depth + 1)
        def fitting(found):
            return [(fn, s) for fn, s in found if fn.returns is not None and fn.required <= len(args) <= len(fn.params)]
        candidates = []
        for s in include_closure(lookup or scope.src):  # the nearest file that defines the name
            if name in s.names:
                candidates = fitting([(fn, s) for fn in s.functions if fn.name == name])
                break
            if name in s.constants:
                kind, text, _ = s.constants[name][-1]
                alias = re.match(r'^&?\s*(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*(?:<[^<>]*>)?$', text)
                if kind == 'value' and alias and alias.group(1) != name:
                    return self.call_values(alias.group(1), args, scope, expr, depth + 1, s)
                raise Unread(expr)
        else:
            # defined in a source of its own and declared in a header the caller includes
            candidates = fitting(self.everywhere.get(name, []))
        if len(candidates) != 1:
            raise Unread(expr)
        fn, home = candidates[0]
        bound = {}
        for i, p in enumerate(fn.params):
            if i < len(args):
                try:
                    bound[p] = self.values(args[i], scope, depth + 1)
                except Unread:
                    bound[p] = None
            elif fn.defaults[i] is not None:
                bound[p] = self.values(fn.defaults[i], Scope(home, None, 0), depth + 1)
        inner = Scope(home, None, 0, {k: v for k, v in bound.items() if v is not None})
        try:
            return self.values(fn.returns, inner, depth + 1)
        except Unread:
            raise Unread(expr)


def enclosing_call(code, at):
    """(start of the callee name, callee name, index of the open bracket) of the call whose
    argument list holds `at`, or None."""
    depth = 0
    for i in range(at - 1, max(-1, at - 2000), -1):
        c = code[i]
        if c in ')]}':
            depth += 1
        elif c in '[{':
            if depth == 0:
                return None
            depth -= 1
        elif c == '(':
            if depth == 0:
                m = re.search(r'([A-Za-z_][A-Za-z0-9_]*)\s*$', code[max(0, i - 80):i])
                return (i - len(m.group(0)), m.group(1), i) if m else None
            depth -= 1
        elif c == ';' and depth == 0:
            return None
    return None


def sinks(src):
    """(offset, argument) of every call target the code hands on."""
    code = src.code
    for m in SINK_RE.finditer(code):
        if src.function_at(m.start()) is None and re.search(r'#\s*define[^\n]*$', code[:m.start()]):
            continue
        inner, _ = balanced(code, m.end() - 1)
        args = split_top(inner)
        if len(args) == 1 and args[0]:
            yield m.start(), args[0]
    for m in SERVICE_RE.finditer(code):
        after = code[m.end():m.end() + 40].lstrip()
        if after.startswith('('):
            continue  # a call of a helper of that name, read as a helper
        call = enclosing_call(code, m.start())
        if call is None or call[1] in ('LOOKUP_FUNC', 'get_function', 'lookup_function') + tuple(RELOCATORS):
            # the service itself looked up: its place in the call around that
            outer = enclosing_call(code, call[0]) if call else None
            if outer is None:
                continue
            call = outer
        inner, _ = balanced(code, call[2])
        args = split_top(inner)
        at = next((i for i, a in enumerate(args) if SERVICE_RE.search(a)), None)
        if at is None:
            continue
        place = at + 1 + HANDLER_SERVICES[m.group(1)]
        if place < len(args):
            yield call[0], args[place]


DECLARATION_RE = re.compile(r'^(?:const\s+)?[A-Za-z_][\w:]*(?:<[^<>]*>)?(?:\s+|\s*[*&]+\s*)(?:const\s+)?[*&]*\s*[A-Za-z_]\w*'
                            r'(?:\s*\[[^\]]*\])?(?:\s*=.*)?$', re.S)


def helper_calls(user, name, position, arity):
    """(offset, argument or None when the default is taken) at `position` of every call of `name`."""
    if name not in user.code:
        return
    for m in re.finditer(r'(?<![\w:])(?:[A-Za-z_][A-Za-z0-9_]*::)*%s\s*\(' % re.escape(name), user.code):
        inner, _ = balanced(user.code, m.end() - 1)
        args = split_top(inner) if inner.strip() else []
        if any(DECLARATION_RE.match(a) for a in args):
            continue  # a declaration or definition of the helper
        if not arity[0] <= len(args) <= arity[1]:
            continue
        yield m.start(), (args[position] if position < len(args) else None)


def load_unread(path):
    """The reviewed arguments that may stay unread: (file pattern, argument pattern, why)."""
    entries = []
    if path and os.path.exists(path):
        for row in gen_sections.read_tsv(path):
            entries.append((row['file'], normal(row['argument']), row['why']))
    return entries


def check_sources(root, index, unread_entries, unread_path):
    sources = read_sources(root)
    reader = Reader(index, sources)
    includers = {}
    for s in sources.values():
        for header in include_closure(s)[1:]:
            includers.setdefault(header.path, []).append(s)
    faults, used = [], set()
    # (file, place, argument, field of it or None, the sink's place and argument for a report)
    work = [(src, offset, arg, None, None) for src in sources.values() for offset, arg in sinks(src)]
    visited = set()

    def unread(src, offset, text, inner=None):
        fn = src.function_at(offset)
        caller = '%s:%d%s' % (src.rel, src.line_of(offset), ' (%s)' % fn.name if fn else '')
        text = normal(text)
        inner = normal(inner) if inner and normal(inner) != text else None
        hit = next((i for i, (f, a, _) in enumerate(unread_entries)
                    if fnmatch.fnmatchcase(src.rel, f) and (fnmatch.fnmatchcase(text, a) or
                                                           (inner and fnmatch.fnmatchcase(inner, a)))), None)
        if hit is None:
            faults.append('%s hands on %s%s, which the check cannot read as an address '
                          '(read it as one, or list it with why it is safe in %s)'
                          % (caller, text, ' (%s)' % inner if inner else '', os.path.basename(unread_path)))
        else:
            used.add(hit)

    while work:
        src, offset, arg, field, origin = work.pop()
        fn = src.function_at(offset)
        caller = '%s:%d%s' % (src.rel, src.line_of(offset), ' (%s)' % fn.name if fn else '')
        scope = Scope(src, fn, offset)
        try:
            atoms = reader.values(arg, scope) if field is None else reader.member_of(arg, field[0], scope, field[1])
        except Unread as e:
            unread(src, offset, arg if field is None else '%s.%s' % (normal(arg), field[0]), e.expr)
            continue
        for atom in atoms:
            kind, value = atom[0], atom[1]
            if kind == 'value':
                if value == 0:
                    continue  # no handler: the task walk and the lookups pass over 0
                fault = index.judge(value, src.section) if GUEST_LOW <= value < GUEST_HIGH else \
                    'not a guest address'
                if fault:
                    faults.append('%s calls 0x%08X: %s' % (caller, value, fault))
            elif kind == 'param':
                key = (src.path, fn.start, value, atom[2])
                if key in visited:
                    continue
                visited.add(key)
                here = origin or (src, offset, arg if field is None else '%s.%s' % (normal(arg), field[0]))
                # The helper's calls in its own file and in every file that includes it.
                calls = 0
                users = [src] + includers.get(src.path, [])
                if src.path.endswith('.cpp'):
                    # A routine defined here and declared in a header: that header's includers call it.
                    declares = re.compile(r'\b%s\s*\([^;{}]*\)\s*;' % re.escape(fn.name))
                    for h in include_closure(src)[1:]:
                        if declares.search(h.code):
                            users += [u for u in [h] + includers.get(h.path, []) if u not in users]
                for user in users:
                    if user is not src and fn.name in user.names:
                        continue  # the includer's own function of that name
                    for at, a in helper_calls(user, fn.name, value, (fn.required, len(fn.params))):
                        if user is src and fn.start <= at <= fn.end:
                            continue
                        calls += 1
                        work.append((user, at, a if a is not None else fn.defaults[value],
                                     None if atom[2] is None else (atom[2], fn.types[value]), here))
                if calls == 0:
                    # Its callers are not in the tree (generated members, a table of routines):
                    # what it hands on cannot be read here.
                    unread(*here)
    for i, (f, a, _) in enumerate(unread_entries):
        if i not in used:
            faults.append('%s: the entry %s %s matches no argument: take it out'
                          % (os.path.basename(unread_path), f, a))
    return faults


# ---- the family rows' call targets ------------------------------------------------------------

def check_family_calls(rows, index):
    faults = []
    for row in rows:
        section, caller, target = int(row['section']), int(row['row'], 16), int(row['target'], 16)
        if target == 0:
            continue
        fault = index.judge(target, section)
        if fault:
            faults.append('section %d row 0x%08X (%s) calls 0x%08X: %s' % (section, caller, row['cell'], target, fault))
    return faults


def check(manifests, sources_root=None, family_calls=None, unread=DEFAULT_UNREAD):
    """The faults found, each one line naming the caller and the address."""
    sections, skipped = gen_sections.load_sections(manifests)
    natives = gen_sections.read_tsv(os.path.join(manifests, 'natives.tsv'))
    index = Index(sections, skipped, natives)
    faults = check_sources(sources_root, index, load_unread(unread), unread or '') if sources_root else []
    if family_calls and os.path.exists(family_calls):
        faults += check_family_calls(gen_sections.read_tsv(family_calls), index)
    return sorted(set(faults))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--sources')
    ap.add_argument('--family-calls')
    ap.add_argument('--unread', default=DEFAULT_UNREAD, help='the reviewed arguments that may stay unread')
    ap.add_argument('--stamp', help='written when the check passes')
    args = ap.parse_args()
    return finish('seam check', check(args.manifests, args.sources, args.family_calls, args.unread), args.stamp, 'the seams hold')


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
