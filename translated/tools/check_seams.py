#!/usr/bin/env python3
"""The seam check: every guest address that translated code calls, or hands on
to be called, must be one the tables answer.

An address passes when it is the start of a function that a section manifest
lists (written, a native, or a trap: a trap ends the program naming itself,
and the trap report counts it with its reason), or the guest address of a
native patch symbol (manifests/natives.tsv). It is judged against the section
the code names for it: the section of a relocator (own(section, link) and the
like, function_of_loaded_section(17, address)), of a row that has a `section`
member, else of the file that writes the value (translated/section_NNN/ or
include/velquora/section_NNN/). Where that section's range holds the address,
it alone judges it, whatever other overlays start a function there; past its
range, every section that can stand there beside it (whose range does not
overlap the named one's) judges it: the address must start a function in one
and lie inside a function of none. The generated `<function>_address`
constants come from the manifests and name function starts of their own
section by construction. It fails, naming the caller and the address, when
the address lies inside a listed function past its start, or when no manifest
lists a function there, unless tools/seam_game_targets.tsv lists that address
for that caller with why (an address the game itself gives).

Where the call targets are found:
  - in the translated sources (every .cpp and .h of the folder given, the
    tools left out), at the sinks: the argument of LOOKUP_FUNC, get_function
    or lookup_function; the handler argument of the services that take one
    (set_task_handler's handler, create_actor_task_default's and
    create_actor_task's running handler, the fifth word, also when placed on
    the caller's stack at +0x10 by set_stack_argument, and the retire handler
    in a1 of load_task_bank and set_task_type_and_load_bank), in whatever
    call hands the service on (call_guest, call, or any wrapper that takes
    the service and then its arguments); and the word stored by store_u32
    into a task's handler words (+0x18, +0x1C, +0x20, +0x64, +0x8C: an offset
    named as a handler, or written as a number into a record named as a
    task), also through a store helper whose address or offset is a
    parameter (set_word, put_u32), judged at each of its calls.
    An argument is read as a value: hex literals (digit separators taken
    out), the constants of the file and of every header of the tree it
    includes (however deep; a qualified name read in the namespace it names,
    namespace aliases expanded), the constant locals and constant arrays of
    the function around it, both sides of a `?:`, every item of a constant
    array indexed (std::array too) or walked by a range-for, the relocating
    helpers (which keep the link address they are given), the helpers that
    return an expression of their parameters (every `return` of one of
    several statements), named lambdas, the fields of constant objects
    (designated, positional, nested, left to their default member
    initializer, or assigned to a local object declared without one), a
    field of every item of an object's array member (a range-for over
    row.extras, row.extras[i]: the items' type read from the member's
    declaration), the objects a helper returns, and a member that a constructor keeps from its
    parameter (read at each object made).
    An argument that is a parameter of the function around it makes that
    function a forwarding helper: its calls in every file that includes the
    helper's file (however deep) are read the same way at that place; a
    wrapper with a parameter pack takes any number of arguments. A template
    parameter is read at every use of the template with its arguments.
    A part that cannot be read fails the build, unless tools/seam_unread.tsv
    lists it for that function with why it is safe; each branch of a `?:`,
    each value a local is given and each item of an array is read on its
    own, so a run-time read excuses only itself. An entry there, or a
    pattern of one, that matches nothing fails too, so the list stays short
    and true; a helper whose callers are not in the tree (the family
    routines run by generated members) is named where the chain ends.
  - in the handler families' rows: the cells their routines hand to a sink,
    which each family's generator tags as call targets: the event overlays'
    families in their generated call-target table (section, row, cell,
    target), a target outside the row's section judged against the event
    runtime and the event module (sections 60 and 285) that every event
    overlay runs beside; the families whose members are kept in the tree
    (the event actors, the scene modules, the AI states) are read as above,
    their rows being constant objects of the tree.

  check_seams.py --manifests DIR [--sources DIR] [--family-calls FILE] [--unread FILE]
                 [--game-targets FILE] [--stamp FILE]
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
STD_ARRAY_RE = re.compile(r'\b(?:constexpr|const)\s+(?:(?:static|inline|constexpr)\s+)*std::array\s*<[^<>;]*>\s+'
                          r'([A-Za-z_]\w*)\s*=?\s*\{')
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SECTION_DIR_RE = re.compile(r'(?:^|/)section_(\d{3})(?:/|$)')
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignof', 'static_assert'}
TOOLS = os.path.dirname(os.path.abspath(__file__))
DEFAULT_UNREAD = os.path.join(TOOLS, 'seam_unread.tsv')
DEFAULT_GAME_TARGETS = os.path.join(TOOLS, 'seam_game_targets.tsv')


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

    def judge(self, address, caller_section, named_section=None):
        """None when the address may be called, else the fault. The address is judged against
        the section the code names (a relocator's section, the section of the file that writes
        the value, else the caller's): where that section's range holds it, against it alone,
        whatever other overlays start a function there. Past its range, against every section
        that can stand there beside it (whose range does not overlap the named one's): the
        address must start a function in one and lie inside a function of none."""
        if address in self.native_addresses:
            return None
        named = named_section if named_section is not None else caller_section
        own_unjudged = self.unjudged.get(named)
        if own_unjudged is not None and own_unjudged.ram <= address < own_unjudged.ram + own_unjudged.size:
            return None
        holding = [s for s in self.sections if s.ram <= address < s.ram + s.size]
        own = [s for s in holding if s.number is not None and s.number == named]
        if not own:
            home = next((s for s in self.sections if s.number is not None and s.number == named), None)
            if home is not None:
                holding = [s for s in holding if s.ram + s.size <= home.ram or home.ram + home.size <= s.ram]
        holding = own or holding
        inside = ['%s of section %s, 0x%X past its start' % (describe(fn), s.name, address - fn.address)
                  for s in holding for fn in s.functions
                  if not fn.native and fn.address < address < fn.address + fn.rom_size]
        if inside:
            return 'inside ' + '; inside '.join(inside)
        if any(fn.address == address for s in holding for fn in s.functions):
            return None
        return 'no manifest lists a function there'


def describe(fn):
    return fn.symbol if fn.name.startswith('func_') or fn.native else '%s (%s)' % (fn.symbol, fn.name)


# ---- the C++ sources -------------------------------------------------------------------------

# The lexical pieces that are no code, and the numbers: a number is matched whole so that a
# digit separator (0x8000'0000u) is not read as the start of a character literal.
NOISE_RE = re.compile(r'(?P<number>(?<![\w.])\.?[0-9](?:[\w.]|[eEpP][+-]|\'(?=\w))*)'
                      r'|//[^\n]*|/\*.*?\*/'
                      r'|(?<!\w)(?:u8|u|U|L)?R"(?P<delimiter>[^()\\\s"]{0,16})\(.*?\)(?P=delimiter)"'
                      r'|(?<!\w)(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|(?<!\w)(?:u8|u|U|L)?\'(?:\\.|[^\'\\\n])*\'', re.S)


def strip_code(text):
    """The text with comments, string and character literals (raw strings too) blanked and
    digit separators taken out of numbers, line breaks kept."""
    def blank(m):
        if m.group('number') is not None:
            return m.group(0).replace("'", '')
        return re.sub(r'[^\n]', ' ', m.group(0))
    return NOISE_RE.sub(blank, text)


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
        # A parameter pack (`Args... args`, last) takes any number of arguments, none included.
        self.pack = bool(params) and params[-1][3]
        self.required = sum(1 for p in params if p[1] is None and not p[3])
        self.most = float('inf') if self.pack else len(params)
        self.returns = None  # the expression of a body that is one return statement
        self.template = []  # the names of its template parameters
        self.all_returns = []


SIGNATURE_RE = re.compile(r'([A-Za-z_][A-Za-z0-9_]*)\s*\(([^;{}]*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>,\s*&]+)?$')
LAMBDA_RE = re.compile(r'\bauto\s+([A-Za-z_]\w*)\s*=\s*\[[^\[\]]*\]\s*\(([^()]*)\)\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?$')
RETURN_RE = re.compile(r'^\s*return\s+(.*);\s*$', re.S)


LOCAL_RE = re.compile(r'^(?:(?:const|constexpr|static)\s+)*(?:std::)?[A-Za-z_][\w:]*(?:<[^<>;]*>)?\s*[*&]?\s+([A-Za-z_])')
STRUCT_RE = re.compile(r'\bstruct\s+([A-Za-z_]\w*)\s*(?::[^{;]*)?\{')


def struct_fields(body):
    """The data members of a struct body, in order."""
    fields = []
    for decl in split_top(body, ';'):
        decl = decl.strip()
        enum = re.match(r'^enum\b[^{]*\{[^{}]*\}\s*([A-Za-z_]\w*)\s*(?:=.*)?$', decl, re.S)
        if enum:
            fields.append(enum.group(1))  # an enum defined with its member: `enum class K {...} kind;`
            continue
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


def struct_element_types(body):
    """The item type of each array member of a struct body (`std::array<T, N> f;`, `T f[N];`): {field: T}."""
    found = {}
    for decl in split_top(body, ';'):
        decl = decl.strip()
        m = re.match(r'^(?:const\s+)?std::array\s*<\s*(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*,[^<>;]*>\s*([A-Za-z_]\w*)\s*(?:[={].*)?$',
                     decl, re.S) or \
            re.match(r'^(?:const\s+)?(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s+([A-Za-z_]\w*)\s*\[[^\]]*\]\s*(?:[={].*)?$', decl, re.S)
        if m:
            found[m.group(2)] = m.group(1)
    return found


def array_items(text):
    """The items of an array's braced initializer, the braces of a std::array around its
    built-in array taken off (`{{{a}, {b}}}` holds {a} and {b})."""
    items = [i for i in split_top(text.strip()[1:-1]) if i]
    while len(items) == 1 and items[0].startswith('{') and items[0].endswith('}'):
        inner = [i for i in split_top(items[0][1:-1]) if i]
        if not inner or not all(i.startswith('{') for i in inner):
            break
        items = inner
    return items


def struct_defaults(body):
    """The default member initializers of a struct body: {field: expression}."""
    found = {}
    for decl in split_top(body, ';'):
        decl = decl.strip()
        if not decl or decl.startswith(('static', 'using', 'enum', 'struct', 'friend', 'template')):
            continue
        for part in split_top(decl):
            d = re.search(r'([A-Za-z_]\w*)\s*(?:=\s*(.+)|\{(.*)\})$', part.strip(), re.S)
            if d:
                found[d.group(1)] = (d.group(2) if d.group(2) is not None else d.group(3) or '0').strip()
    return found


def functions_of(code, path):
    """The functions defined outside other functions: name, parameters, body span."""
    found, stack, last_stop, in_function = [], [], 0, 0
    for m in re.finditer(r'[;{}]', code):
        i, c = m.start(), m.group(0)
        if c == '{':
            head = code[last_stop:i].strip()
            sig = SIGNATURE_RE.search(head) if not in_function else None
            lam = LAMBDA_RE.search(head) if in_function else None
            if lam:
                # a named lambda: a helper of the function around it, called by its name there
                in_function += 1
                stack.append((lam.group(1), [param_of(p) for p in split_top(lam.group(2), angles=True)
                                             if p and p != 'void'], i, []))
            elif sig and sig.group(1) not in KEYWORDS:
                in_function += 1
                t = re.search(r'\btemplate\s*<(.*)>[^<>]*$', head, re.S)
                template = [param_of(p)[0] for p in split_top(t.group(1), angles=True) if p] if t else []
                stack.append((sig.group(1), [param_of(p) for p in split_top(sig.group(2), angles=True)
                                             if p and p != 'void'], i, template))
            else:
                stack.append(None)
        elif c == '}' and stack:
            top = stack.pop()
            if top is not None:
                in_function -= 1
                fn = Function(top[0], top[1], top[2], i, path)
                fn.template = top[3]
                r = RETURN_RE.match(code[top[2] + 1:i])
                if r and ';' not in r.group(1):
                    fn.returns = r.group(1).strip()
                # every value it returns: (place, expression)
                fn.all_returns = [(top[2] + 1 + rm.start(), rm.group(1).strip())
                                  for rm in re.finditer(r'\breturn\s+([^;]+);', code[top[2] + 1:i])]
                found.append(fn)
        last_stop = i + 1
    return found


def param_of(param):
    """(name, default expression or None) of one declared parameter."""
    decl, eq, default = param.partition('=')
    m = re.search(r'([A-Za-z_][A-Za-z0-9_]*)\s*(?:\[[^\]]*\])?$', decl.strip())
    t = re.search(r'([A-Za-z_][A-Za-z0-9_]*)\s*(?:<[^<>]*>)?\s*[*&]*\s*(?:const\s*)?$', decl.strip()[:m.start()] if m else '')
    return (m.group(1) if m else '', default.strip() if eq else None, t.group(1) if t else None, '...' in decl)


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
    for m in STD_ARRAY_RE.finditer(code):
        text, _ = balanced(code, m.end() - 1)
        items = split_top(text)
        if len(items) == 1 and items[0].startswith('{') and items[0].endswith('}'):
            text = items[0][1:-1]  # std::array<T, N> name{{...}}: the inner list
        values.setdefault(m.group(1), []).append(('array', '{' + text + '}', m.start()))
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
        # Named namespaces (start, end, name) and the namespace aliases of the file.
        self.namespaces = []
        for m in re.finditer(r'\bnamespace\s+([A-Za-z_][\w:]*)\s*\{', self.code):
            _, end = balanced(self.code, m.end() - 1)
            self.namespaces.append((m.start(), end, m.group(1)))
        self.aliases = dict(re.findall(r'\bnamespace\s+([A-Za-z_]\w*)\s*=\s*([A-Za-z_][\w:]*)\s*;', self.code))
        self.included = []  # the sources of the tree it includes, resolved once all are read
        self.closure = None

    def namespace_at(self, offset):
        return [part for start, end, name in self.namespaces if start <= offset <= end for part in name.split('::')]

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
              'overlay_function', 'runtime_word', 'event_module_word', 'audio_section_address'}
# The services that install a handler: the handler's place among their arguments
# (create_actor_task's running handler is its fifth word, the caller's stack +0x10;
# the bank loaders' retire handler is a1).
HANDLER_SERVICES = {'set_task_handler': 1, 'create_actor_task_default': 4, 'create_actor_task': 4,
                    'load_task_bank': 1, 'set_task_type_and_load_bank': 1}
SERVICE_RE = re.compile(r'\b(%s)(?:_address)?\b' % '|'.join(sorted(HANDLER_SERVICES, key=len, reverse=True)))
# The handler words of a task: +0x18, +0x1C and +0x20 (the pre, state and post
# handlers), +0x64 (an actor's next handler) and +0x8C (a spawned task's retire
# handler). A store at one of these offsets is a handler handed on when the
# offset is named as a handler (a task's, or another record's whose word the
# code calls, such as an audio filter's), or when it is written as a number and
# the record stored into is named as a task.
HANDLER_WORDS = {0x18, 0x1C, 0x20, 0x64, 0x8C}
TASK_BASE_RE = re.compile(r'(?:^|_)(?:task|t)(?:_|$)|task$')
STACK_ARGUMENT_RE = re.compile(r'\bset_stack_argument\s*\(')
SINK_RE = re.compile(r'\b(?:LOOKUP_FUNC|get_function|lookup_function)\s*\(')


REGISTER_RE = re.compile(r'^ctx\s*->\s*r\d+$')
# A read of guest memory or of a register, which the function map judges at the call.
RUN_TIME_RE = re.compile(r'^(?:[A-Za-z_]\w*::)*(?:load_u32|load_u16|load_u8|word|guest_word|arg_u32|arg_word)\s*\(|'
                         r'^ctx\s*->\s*r\d+$')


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
        self.defaults = {}  # struct name -> its default member initializers
        self.element_types = {}  # struct name -> {array member: its item type}
        for src in sources.values():
            for fn in src.functions:
                self.everywhere.setdefault(fn.name, []).append((fn, src))
            for m in STRUCT_RE.finditer(src.code):
                body, _ = balanced(src.code, m.end() - 1)
                fields = struct_fields(body)
                name = m.group(1)
                src.structs.setdefault(name, fields)
                self.structs[name] = None if name in self.structs and self.structs[name] != fields else fields
                self.defaults.setdefault(name, struct_defaults(body))
                self.element_types.setdefault(name, struct_element_types(body))
        self.helpers = {}  # path -> {name: [Function]} of the files visible

    def constants(self, src):
        if src.path not in self.visible:
            values = {}
            for s in reversed(include_closure(src)):  # nearer files hide farther ones
                for k, vs in s.constants.items():
                    values[k] = [(kind, text, s) for kind, text, _ in vs]
            self.visible[src.path] = values
        return self.visible[src.path]

    def qualified(self, src, expr):
        """The definitions of a qualified constant whose namespace ends as the qualifier does
        (namespace aliases of the file and its headers expanded), nearest last."""
        parts = [p.strip() for p in expr.split('::')]
        qualifier, name = [p for p in parts[:-1] if p], parts[-1]
        closure = include_closure(src)
        for _ in range(4):
            target = next((s.aliases[qualifier[0]] for s in closure if qualifier and qualifier[0] in s.aliases), None)
            if target is None:
                break
            expanded = [p for p in target.split('::') if p] + qualifier[1:]
            if expanded == qualifier:
                break
            qualifier = expanded
        found = []
        for s in reversed(closure):
            for kind, text, offset in s.constants.get(name, []):
                ns = s.namespace_at(offset)
                if qualifier and ns[-len(qualifier):] == qualifier or (ns and qualifier[-len(ns):] == ns):
                    found.append((kind, text, s))
        return found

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
                    # only the head: a range-for's body may stand on the same line
                    opening = begin + (len(text) - len(text.lstrip())) + lead.end() - 1
                    head, close = balanced(code, opening)
                    st = head.strip() if close < stop else st[lead.end():]
                if not LOCAL_RE.match(st) or st.split()[0] in ('return', 'else', 'case', 'goto', 'delete', 'throw'):
                    continue
                place = begin + (len(text) - len(text.lstrip()))
                parts = split_top(st)
                first = LOCAL_RE.match(parts[0])
                if not first:
                    continue  # a structured binding
                parts[0] = parts[0][first.end() - len(first.group(1)):]
                for part in parts:
                    d = re.match(r'^([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(=|\{|:(?!:))?(.*)$', part, re.S)
                    if not d:
                        break
                    kind, rest = d.group(2), d.group(3)
                    if kind is None and not rest.strip() and stop < len(code) and code[stop] == '{' and \
                            part is parts[-1] and not lead:
                        kind, rest = '{', code[stop + 1:]  # `Type name{...}`: the list is past the statement's split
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
        if scope.fn is not None and base in scope.fn.template and self.local(scope, base) is None:
            return [('template', scope.fn.template.index(base), field)]
        if base in scope.bound:
            objects = scope.bound[base]
            if isinstance(objects, Unread):
                raise objects
        else:
            objects = None
        if objects is None and scope.fn is not None:
            assigned = self.assigned_fields(base, field, scope)
            if assigned is not None:
                return self.each(assigned, scope, depth + 1)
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
        if scope.fn is not None:
            inits = self.local(scope, base)
            inits = list(dict.fromkeys(inits)) if inits else inits
            item = re.match(r'^([A-Za-z_]\w*)\s*(?:\.|->)\s*([A-Za-z_]\w*)\s*\[[^\[\]]*\]$', inits[0].strip()) \
                if inits and len(inits) == 1 else None
            if item and item.group(1) != base:
                # an item of an object's array member (a range-for over row.extras, row.extras[i]):
                # the field of every item, read through that object
                return self.member(item.group(1), '%s[].%s' % (item.group(2), field), scope, expr, depth + 1)
            call = re.match(r'^(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(', strip_wrappers(inits[0])) \
                if inits and len(inits) == 1 else None
            if call and balanced(strip_wrappers(inits[0]), call.end() - 1)[1] == len(strip_wrappers(inits[0])) - 1:
                # a local bound to what a helper returns (a table's row, or its fallback)
                inner, _ = balanced(strip_wrappers(inits[0]), call.end() - 1)
                return self.returned_field(call.group(1), split_top(inner) if inner.strip() else [], field, scope, expr)
        return [a for text, src, t in self.object_texts(base, scope, expr)
                for a in self.field_of(text, src, field, expr, depth, t or type_name)]

    def assigned_fields(self, base, field, scope):
        """For a local object declared without an initializer (`Row r;`): the values its field
        is assigned in the function, else the field's default member initializer."""
        code = scope.src.code[scope.fn.start:scope.fn.end]
        decl = re.search(r'(?:^|[;{}])\s*(?:[A-Za-z_]\w*::)*([A-Z]\w*)\s+%s\s*;' % re.escape(base), code)
        if not decl or '.' in field:
            return None
        found = []
        for m in re.finditer(r'(?<![\w.>])%s\s*\.\s*%s\s*=(?!=)' % (re.escape(base), re.escape(field)), code):
            found.append(split_top(code[m.end():].split(';')[0])[0])
        if found:
            return found
        default = (self.defaults.get(decl.group(1)) or {}).get(field)
        return [default] if default is not None else None

    def member_of(self, expr, field, scope, type_name=None):
        """The atoms of field `field` of the object an argument names."""
        e = strip_wrappers(expr).lstrip('&*').strip()
        text = '%s.%s' % (normal(expr), field)
        if e.startswith('{') or re.match(r'^[A-Z]\w*\s*\{', e):
            return self.field_of(e, scope.src, field, text, 0, type_name, scope)  # its items read where it stands
        call = re.match(r'^(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(', e)
        if call:
            inner, close = balanced(e, call.end() - 1)
            if close == len(e) - 1:
                return self.returned_field(call.group(1), split_top(inner) if inner.strip() else [], field, scope, text)
        nested = re.match(r'^([A-Za-z_]\w*)\s*(?:\.|->)\s*([A-Za-z_][\w.]*)$', e)
        if nested:
            # a member of a member: the field path read through both
            return self.member(nested.group(1), nested.group(2) + '.' + field, scope, text, 0)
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
                found = [(fn, s) for fn in s.functions if fn.name == name and (fn.returns is not None or fn.all_returns)
                         and fn.required <= len(args) <= fn.most]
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
        type_name = t.group(1) if t else None
        if fn.returns is not None and re.match(r'^([A-Za-z_][\w:]*\s*)?\{(.*)\}$', fn.returns.strip(), re.S):
            return self.field_of(fn.returns, home, field, text, 0, type_name, Scope(home, None, 0, bound))
        out = []
        for at, returned in ([(fn.end, fn.returns)] if fn.returns is not None else fn.all_returns):
            body = Scope(home, fn, at, bound)
            if re.match(r'^([A-Za-z_][\w:]*\s*)?\{(.*)\}$', returned.strip(), re.S):
                out += self.field_of(returned, home, field, text, 0, type_name, body)
            else:
                # a constant object returned by name (a table's item, a fallback row)
                out += [a for o_text, o_src, o_type in self.object_texts(returned, body, text)
                        for a in self.field_of(o_text, o_src, field, text, 0, o_type or type_name)]
        return out

    def object_texts(self, name, scope, expr):
        """The initializers of the constant object(s) a name stands for."""
        if scope.fn is not None:
            inits = self.local(scope, name)
            if inits is not None:
                out = []
                braced = any(n == name and kind == '{' for _, n, kind, _ in self.declarations(scope.src, scope.fn))
                for init in dict.fromkeys(inits):
                    init = strip_wrappers(init).lstrip('&*').strip()
                    if braced and not init.startswith('{'):
                        init = '{' + init + '}'
                    if init.startswith('{') and init.endswith('}'):
                        # a local object given its items here
                        decl = re.search(r'(?:[A-Za-z_]\w*::)*([A-Z]\w*)\s+%s\s*[{=]' % re.escape(name),
                                         scope.src.code[scope.fn.start:scope.fn.end])
                        out.append((init, scope.src, decl.group(1) if decl else None))
                        continue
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
        m = re.search(r'\b([A-Z][A-Za-z0-9_]*)\s+%s\s*(?:\[[^\]]*\])?\s*(?:=\s*)?\{' % re.escape(name), src.code) or \
            re.search(r'std::array\s*<\s*(?:[\w]+::)*([A-Z]\w*)\s*,[^<>;]*>\s+%s\b' % re.escape(name), src.code)
        return m.group(1) if m else None

    def array_type(self, name, scope):
        consts = self.constants(scope.src).get(name)
        return self.object_type(name, consts[-1][2]) if consts else None

    def field_of(self, text, src, field, expr, depth, type_name=None, inner=None):
        text = text.strip()
        m = re.match(r'^([A-Za-z_][\w:]*\s*)?\{(.*)\}$', text, re.S)
        if not m:
            raise Unread(expr)
        items = [i for i in split_top(m.group(2)) if i]
        head, _, rest = field.partition('.')
        every = head.endswith('[]')  # `extras[].routine`: that field of every item of the array member
        head = head[:-2] if every else head
        where = inner or Scope(src, None, 0)

        def read(item):
            if every:
                item = strip_wrappers(item).strip()
                if not (item.startswith('{') and item.endswith('}')) or not rest:
                    raise Unread(expr)
                item_type = (self.element_types.get(type_name) or {}).get(head) if type_name else None
                return [a for i in array_items(item) for a in self.field_of(i, src, rest, expr, depth + 1, item_type, inner)]
            if rest:
                return self.member_of(item, rest, where)  # a member of this member
            return named_by_row(self.values(item, where, depth + 1))

        def named_by_row(atoms):
            # a row that names its section (a `section` member): its addresses are that section's
            if head == 'section':
                return atoms
            try:
                named = self.field_of(text, src, 'section', expr, depth, type_name, inner)
            except Unread:
                return atoms
            if len(named) == 1 and named[0][0] == 'value' and named[0][1] < 1000:
                return [('value', a[1], named[0][1]) if a[0] == 'value' else a for a in atoms]
            return atoms
        if m.group(1):
            type_name = m.group(1).strip().split('::')[-1]
        default = (self.defaults.get(type_name) or {}).get(head) if type_name else None
        if items and items[0].startswith('.'):
            for item in items:
                d = re.match(r'^\.%s\s*=\s*(.*)$' % re.escape(head), item, re.S)
                if d:
                    return read(d.group(1))
            if default is not None and not rest:
                return self.values(default, Scope(src, None, 0), depth + 1)  # left to its default
            raise Unread(expr)
        fields = self.struct(type_name, src) if type_name else None
        if fields and head in fields and fields.index(head) < len(items):
            return read(items[fields.index(head)])
        if fields and head in fields and default is not None and not rest:
            return self.values(default, Scope(src, None, 0), depth + 1)  # past the items given: its default
        raise Unread(expr)

    def values(self, expr, scope, depth=0):
        """The atoms an expression can be: ('value', int, section named), ('start', name),
        ('param', index, field) or ('unread', the part that cannot be read). Each branch of a
        `?:`, each value a local is given and each item of an array is read on its own, so a
        part read from guest memory at run time leaves the others judged."""
        if depth > 12:
            raise Unread(expr)
        expr = strip_wrappers(expr)
        t = split_ternary(expr)
        if t:
            return self.each([t[1], t[2]], scope, depth + 1)
        if REGISTER_RE.match(expr):
            raise Unread(expr)  # a register's word at run time
        m = HEX_RE.match(expr)
        if m:
            # a value with the section of the file that writes it
            return [('value', int(m.group(1), 0), scope.src.section)]
        b = split_binary(expr)
        if b:
            left, right = self.values(b[0], scope, depth + 1), self.values(b[2], scope, depth + 1)
            if all(a[0] == 'value' for a in left + right):
                op = {'+': lambda x, y: x + y, '-': lambda x, y: x - y, '|': lambda x, y: x | y}[b[1]]
                return [('value', op(x[1], y[1]) & 0xFFFFFFFF, x[2] if x[1] >= y[1] else y[2])
                        for x in left for y in right]
            if any(a[0] == 'unread' for a in left + right) and all(a[0] in ('value', 'unread') for a in left + right):
                return [a for a in left + right if a[0] == 'unread']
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
            return self.each(items, scope, depth + 1)
        m = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)\s*(?:\.|->)\s*([A-Za-z_][A-Za-z0-9_]*)$', expr)
        if m:
            return self.member(m.group(1), m.group(2), scope, expr, depth)
        m = IDENT_RE.match(expr)
        if not m:
            raise Unread(expr)
        name = m.group(1)
        qualified = '::' in expr
        if not qualified and name in scope.bound:
            if isinstance(scope.bound[name], Unread):
                raise scope.bound[name]  # the caller's argument that cannot be read
            return scope.bound[name]
        if not qualified and scope.fn is not None:
            inits = self.local(scope, name)
            if inits is not None:
                return self.each(inits, scope, depth + 1)
            if name in scope.fn.params:
                return [('param', scope.fn.params.index(name), None)]
            if name in scope.fn.template:
                return [('template', scope.fn.template.index(name), None)]
            if name.endswith('_'):
                ctor = re.search(r'\b([A-Za-z_]\w*)::\1\s*\(([^()]*)\)\s*:[^{;]*\b%s\s*\(\s*([A-Za-z_]\w*)\s*\)'
                                 % re.escape(name), scope.src.code)
                params = [param_of(p)[0] for p in split_top(ctor.group(2), angles=True)] if ctor else []
                if ctor and ctor.group(3) in params:
                    # a member its constructor keeps from a parameter: read at each object made
                    return [('constructed', ctor.group(1), params.index(ctor.group(3)))]
        consts = self.constants(scope.src).get(name)
        if qualified:
            consts = self.qualified(scope.src, expr) or consts
        if consts:
            kind, text, src = consts[-1]
            if kind == 'value':
                inner = Scope(src, None, 0)
                return self.values(text, inner, depth + 1)
        if name in self.index.generated:
            return [('start', name)]
        raise Unread(expr)

    def each(self, exprs, scope, depth):
        """The atoms of every expression; one that cannot be read is an ('unread', part) atom."""
        out = []
        for e in exprs:
            try:
                out += self.values(e, scope, depth)
            except Unread as u:
                out.append(('unread', u.expr))
        return out

    def array(self, name, scope):
        consts = self.constants(scope.src).get(name)
        if (not consts or consts[-1][0] != 'array') and scope.fn is not None:
            # a constant array of the function itself
            body = scope.src.code[scope.fn.start:scope.fn.end]
            m = re.search(r'\b(?:constexpr|const)\s+[^;{}]*?\b%s\s*\[[^\]]*\]\s*=?\s*\{' % re.escape(name), body)
            if m:
                consts = [('array', '{' + balanced(body, m.end() - 1)[0] + '}', scope.src)]
        if not consts or consts[-1][0] != 'array':
            return None
        text = consts[-1][1].strip()
        if text.startswith('{') and text.endswith('}'):
            return [i for i in split_top(text[1:-1]) if i]
        return None

    def call_values(self, name, args, scope, expr, depth, lookup=None):
        if name in RELOCATORS and args:
            atoms = self.values(args[-1], scope, depth + 1)
            if len(args) >= 2:
                # own(section, link) and the like: the link address is one of that section
                try:
                    named = self.values(args[0], scope, depth + 1)
                except Unread:
                    named = []
                if len(named) == 1 and named[0][0] == 'value' and named[0][1] < 1000:
                    atoms = [('value', a[1], named[0][1]) if a[0] == 'value' else a for a in atoms]
            return atoms
        def fitting(found):
            return [(fn, s) for fn, s in found if (fn.returns is not None or fn.all_returns)
                    and fn.required <= len(args) <= fn.most]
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
                except Unread as e:
                    bound[p] = e
            elif fn.defaults[i] is not None:
                bound[p] = self.values(fn.defaults[i], Scope(home, None, 0), depth + 1)
        inner = Scope(home, None, 0, bound)
        try:
            if fn.returns is None:
                # a helper of several statements: every value it returns, read in its body
                return self.each([r for _, r in fn.all_returns], Scope(home, fn, fn.end, bound), depth + 1)
            return self.values(fn.returns, inner, depth + 1)
        except Unread as e:
            if RUN_TIME_RE.match(e.expr):
                raise  # the helper reads its value at run time: that read is what stays unread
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
        elif m.group(1) == 'create_actor_task' and place == len(args):
            # the fifth word placed on the stack by hand before the call
            fn = src.function_at(call[0])
            for sm in STACK_ARGUMENT_RE.finditer(code, fn.start if fn else 0, call[0]):
                sargs = split_top(balanced(code, sm.end() - 1)[0])
                if len(sargs) == 3 and HEX_RE.match(sargs[1]) and int(HEX_RE.match(sargs[1]).group(1), 0) == 0x10:
                    yield sm.start(), sargs[2]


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
        yield m.start(), (args[position] if position < len(args) else None), args


STORE_RE = re.compile(r'(?<![\w:])(?:[A-Za-z_]\w*::)*store_u32\s*\(')


def handler_word(reader, base, offset, scope):
    """Whether a store at base + offset goes into a task's handler word."""
    last = re.search(r'([A-Za-z_]\w*)\s*$', strip_wrappers(base))
    literal = HEX_RE.match(offset.strip()) is not None
    named = 'handler' in offset or (literal and last is not None and TASK_BASE_RE.search(last.group(1)) is not None)
    if not named:
        return False
    try:
        atoms = reader.values(offset, scope)
    except Unread:
        atoms = []
    if any(a[0] == 'value' and a[1] in HANDLER_WORDS for a in atoms):
        return True
    qualified = re.match(r'^(?:[A-Za-z_]\w*::)+([A-Za-z_]\w*)$', offset.strip())
    if qualified and 'handler' in qualified.group(1):
        # a field named in a namespace: any definition of that name in the tree
        for src in reader.sources.values():
            for kind, text, _ in src.constants.get(qualified.group(1), []):
                if kind != 'value':
                    continue
                try:
                    if any(a[0] == 'value' and a[1] in HANDLER_WORDS for a in reader.values(text, Scope(src, None, 0))):
                        return True
                except Unread:
                    continue
    return False


def store_sinks(sources, reader, includers):
    """(file, place, value) of every word stored into a task's handler word: stores of
    store_u32 at base + offset, and the calls of the helpers whose stored address or
    offset is a parameter (set_word(rdram, address, value), put_u32(rdram, record, offset, value))."""
    for src in sources.values():
        for m in STORE_RE.finditer(src.code):
            args = split_top(balanced(src.code, m.end() - 1)[0])
            if len(args) != 3:
                continue
            fn = src.function_at(m.start())
            address = strip_wrappers(args[1])
            b = split_binary(address)
            base, offset = (b[0], b[2]) if b and b[1] == '+' else (address, None)
            params = fn.params if fn else []
            if fn is not None and (offset in params or (offset is None and base in params)):
                # a store helper: judged at each call with the address its caller gives
                users = [src] + includers.get(src.path, [])
                for user in users:
                    if user is not src and fn.name in user.names:
                        continue
                    for at, _, call_args in helper_calls(user, fn.name, 0, (fn.required, fn.most)):
                        if user is src and fn.start <= at <= fn.end:
                            continue
                        def given(text):
                            return call_args[params.index(text)] if text in params and params.index(text) < len(call_args) \
                                else text
                        if offset is None:
                            cb = split_binary(strip_wrappers(given(base)))
                            if not cb or cb[1] != '+':
                                continue
                            c_base, c_offset = cb[0], cb[2]
                        else:
                            c_base, c_offset = given(base), given(offset)
                        if not handler_word(reader, c_base, c_offset, Scope(user, user.function_at(at), at)):
                            continue
                        value = args[2].strip()
                        if value in params and params.index(value) < len(call_args):
                            yield user, at, call_args[params.index(value)]
                        else:
                            yield src, m.start(), value
                continue
            if offset is not None and handler_word(reader, base, offset, Scope(src, fn, m.start())):
                yield src, m.start(), args[2]


def instantiations(user, name, position):
    """(offset, template argument at `position`) of every use of template `name` with its arguments."""
    if name not in user.code:
        return
    for m in re.finditer(r'(?<![\w:])(?:[A-Za-z_]\w*::)*%s\s*<' % re.escape(name), user.code):
        depth, i = 0, m.end() - 1
        for i in range(m.end() - 1, min(len(user.code), m.end() + 400)):
            c = user.code[i]
            depth += c == '<'
            depth -= c == '>'
            if depth == 0:
                break
        args = split_top(user.code[m.end():i], angles=True)
        if position < len(args) and not re.match(r'^(?:typename|class|const|u?int\d+_t|uint32_t)\b', args[position]):
            yield m.start(), args[position]


def load_unread(path):
    """The reviewed arguments that may stay unread: (file pattern, the argument patterns
    (written apart by ' | '), the functions it is for or ['*'], why)."""
    entries = []
    if path and os.path.exists(path):
        for row in gen_sections.read_tsv(path):
            entries.append((row['file'], [normal(a) for a in row['argument'].split(' | ')],
                            [x.strip() for x in row['sites'].split(',')], row['why']))
    return entries


def excuses(pattern, text):
    """Whether an entry's argument pattern (* any text, nothing else special) covers the text.
    A pattern `name(*)` covers one call of `name` and nothing around it (a run-time read, not
    an argument holding one)."""
    call = re.match(r'^((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\(\*\)$', pattern)
    if call:
        m = re.match(r'^(?:[A-Za-z_]\w*::)*%s\s*\(' % re.escape(call.group(1).split('::')[-1]), text)
        return m is not None and balanced(text, m.end() - 1)[1] == len(text) - 1
    return re.match('^%s$' % '.*'.join(re.escape(part) for part in pattern.split('*')), text, re.S) is not None


def section_argument(reader, fn, args, position, user, at, named):
    """The section a helper's call names for the address it hands on: its `section` argument
    (function_of_loaded_section(17, address) and the like), else what was named before."""
    if 'section' in fn.params and fn.params.index('section') != position and fn.params.index('section') < len(args):
        try:
            atoms = reader.values(args[fn.params.index('section')], Scope(user, user.function_at(at), at))
        except Unread:
            return named
        if len(atoms) == 1 and atoms[0][0] == 'value' and atoms[0][1] < 1000:
            return atoms[0][1]
    return named


def load_game_targets(path):
    """The targets the game itself gives that are no function start of the section the code
    names: (file pattern, functions, address, why)."""
    entries = []
    if path and os.path.exists(path):
        for row in gen_sections.read_tsv(path):
            entries.append((row['file'], [x.strip() for x in row['sites'].split(',')], int(row['address'], 16), row['why']))
    return entries


def check_sources(root, index, unread_entries, unread_path, game_targets=(), targets_path=''):
    sources = read_sources(root)
    reader = Reader(index, sources)
    includers = {}
    for s in sources.values():
        for header in include_closure(s)[1:]:
            includers.setdefault(header.path, []).append(s)
    faults, used, used_targets = [], set(), set()
    # (file, place, argument, field of it or None, the sink's place and argument for a report)
    # (file, place, argument, field of it or None, the sink's place and argument for a report,
    #  the section a caller named for it or None)
    work = [(src, offset, arg, None, None, None) for src in sources.values() for offset, arg in sinks(src)]
    work += [(src, offset, arg, None, None, None) for src, offset, arg in store_sinks(sources, reader, includers)]
    visited = set()

    def unread(src, offset, text, inner=None):
        fn = src.function_at(offset)
        caller = '%s:%d%s' % (src.rel, src.line_of(offset), ' (%s)' % fn.name if fn else '')
        text = normal(text)
        inner = normal(inner) if inner and normal(inner) != text else None
        site = fn.name if fn else '-'
        hit = next(((i, j) for i, (f, alternatives, sites, _) in enumerate(unread_entries)
                    if fnmatch.fnmatchcase(src.rel, f) and (sites == ['*'] or site in sites)
                    for j, a in enumerate(alternatives) if excuses(a, text) or (inner and excuses(a, inner))), None)
        if hit is None:
            faults.append('%s hands on %s%s, which the check cannot read as an address '
                          '(read it as one, or list it with why it is safe in %s)'
                          % (caller, text, ' (%s)' % inner if inner else '', os.path.basename(unread_path)))
        else:
            used.add(hit)

    while work:
        src, offset, arg, field, origin, named = work.pop()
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
            if kind == 'unread':
                unread(src, offset, arg if field is None else '%s.%s' % (normal(arg), field[0]), value)
                continue
            if kind == 'value':
                if value == 0:
                    continue  # no handler: the task walk and the lookups pass over 0
                fault = index.judge(value, src.section, named if named is not None else atom[2]) \
                    if GUEST_LOW <= value < GUEST_HIGH else 'not a guest address'
                own = next((i for i, (f, sites, address, _) in enumerate(game_targets)
                            if address == value and fnmatch.fnmatchcase(src.rel, f) and fn is not None and fn.name in sites),
                           None) if fault else None
                if own is not None:
                    used_targets.add(own)  # the game's own address, listed with why
                elif fault:
                    faults.append('%s calls 0x%08X: %s' % (caller, value, fault))
            elif kind == 'constructed':
                key = ('constructed', value, atom[2])
                if key in visited:
                    continue
                visited.add(key)
                calls = 0
                for user in sources.values():
                    if value not in user.code:
                        continue
                    for cm in re.finditer(r'\b%s\s+[A-Za-z_]\w*\s*\(' % re.escape(value), user.code):
                        call_args = split_top(balanced(user.code, cm.end() - 1)[0])
                        if atom[2] < len(call_args) and not DECLARATION_RE.match(call_args[atom[2]]):
                            calls += 1
                            work.append((user, cm.start(), call_args[atom[2]], None, origin, named))
                if calls == 0:
                    unread(src, offset, arg)
            elif kind == 'template':
                key = (src.path, fn.start, 'template', value, atom[2])
                if key in visited:
                    continue
                visited.add(key)
                here = origin or (src, offset, arg if field is None else '%s.%s' % (normal(arg), field[0]))
                calls = 0
                for user in [src] + includers.get(src.path, []):
                    for at, a in instantiations(user, fn.name, value):
                        calls += 1
                        work.append((user, at, a, None if atom[2] is None else (atom[2], None), here, named))
                if calls == 0:
                    unread(src, fn.start, fn.template[value] + ('.' + atom[2] if atom[2] else ''))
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
                    for at, a, call_args in helper_calls(user, fn.name, value, (fn.required, fn.most)):
                        if user is src and fn.start <= at <= fn.end:
                            continue
                        calls += 1
                        work.append((user, at, a if a is not None else fn.defaults[value],
                                     None if atom[2] is None else (atom[2], fn.types[value]), here,
                                     section_argument(reader, fn, call_args, value, user, at, named)))
                if calls == 0:
                    # Its callers are not in the tree (generated members, a table of routines):
                    # what it hands on cannot be read here, named where the chain ends.
                    param = fn.params[value] + ('.' + atom[2] if atom[2] else '')
                    unread(src, fn.start, param)
    for i, (f, sites, address, _) in enumerate(game_targets):
        if i not in used_targets:
            faults.append('%s: the entry %s 0x%08X (%s) matches no call: take it out'
                          % (os.path.basename(targets_path), f, address, ','.join(sites)))
    for i, (f, alternatives, sites, _) in enumerate(unread_entries):
        for j, a in enumerate(alternatives):
            if (i, j) not in used:
                faults.append('%s: the entry %s %s (%s) matches no argument: take it out'
                              % (os.path.basename(unread_path), f, a, ','.join(sites)))
    return faults


# ---- the family rows' call targets ------------------------------------------------------------

# The sections every event overlay runs beside: the event runtime and the event
# module. A row's call target outside its own section is one of theirs.
EVENT_OVERLAY_COMPANIONS = (60, 285)


def check_family_calls(rows, index):
    faults = []
    for row in rows:
        section, caller, target = int(row['section']), int(row['row'], 16), int(row['target'], 16)
        if target == 0:
            continue
        named = next((n for n in (section,) + EVENT_OVERLAY_COMPANIONS
                      if any(s.number == n and s.ram <= target < s.ram + s.size for s in index.sections)), section)
        fault = index.judge(target, section, named)
        if fault:
            faults.append('section %d row 0x%08X (%s) calls 0x%08X: %s' % (section, caller, row['cell'], target, fault))
    return faults


def check(manifests, sources_root=None, family_calls=None, unread=DEFAULT_UNREAD, game_targets=DEFAULT_GAME_TARGETS):
    """The faults found, each one line naming the caller and the address."""
    sections, skipped = gen_sections.load_sections(manifests)
    natives = gen_sections.read_tsv(os.path.join(manifests, 'natives.tsv'))
    index = Index(sections, skipped, natives)
    faults = check_sources(sources_root, index, load_unread(unread), unread or '', load_game_targets(game_targets),
                           game_targets or '') if sources_root else []
    if family_calls and os.path.exists(family_calls):
        faults += check_family_calls(gen_sections.read_tsv(family_calls), index)
    return sorted(set(faults))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--sources')
    ap.add_argument('--family-calls')
    ap.add_argument('--unread', default=DEFAULT_UNREAD, help='the reviewed arguments that may stay unread')
    ap.add_argument('--game-targets', default=DEFAULT_GAME_TARGETS,
                    help="the game's own targets that are no function start of the section the code names")
    ap.add_argument('--stamp', help='written when the check passes')
    args = ap.parse_args()
    return finish('seam check', check(args.manifests, args.sources, args.family_calls, args.unread, args.game_targets),
                  args.stamp, 'the seams hold')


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
