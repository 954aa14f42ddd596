#!/usr/bin/env python3
"""The seam check: a guest address that translated code calls, or hands on to
be called, must be one the tables answer.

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

The check judges what it can compute from the tree's own constants: a sink,
and the address a value is stored at or the argument word it is passed in,
from a constant offset, a constant argument index and the functions of the
tree. A value whose sink, offset or index is computed at run time or lies
outside the tree is not judged (the forms are listed at the end).

The sinks (where an address is handed on to be called) are found from the
code of the tree (every .cpp and .h of the folder given, the tools left out),
not from a list:
  - the argument of a lookup: LOOKUP_FUNC, get_function, lookup_function;
  - a word the code reads from guest memory (load_u32) and hands to a sink is a
    handler word, and what store_u32 writes into it, at an address the check
    computes, is judged: a record's word by the layout its constant offset is
    named in (the namespace of the header that defines the constant,
    following a constant defined as another one, or the file's own
    constants), and a fixed global word (an address of manifests/globals.tsv,
    a constant, a sum of them). So the task walk's calls of the pre, state and
    post handlers make the words +0x18, +0x1C and +0x20 of the kernel's task
    layout handler words, an actor's start makes its next handler one, the
    retire step the task's retire routine, the face tests the global
    surface_filter. A store is read at base + constant offset, at an address
    held in a local, and through a helper whose stored address is a parameter
    (once for each call, with its caller's address);
  - an offset that names no header's layout (written as a number, or a
    constant of the file's own) is taken as a task's at the offsets of a
    task's handler words (0x18, 0x1C, 0x20 pre, state and post; 0x64 next
    handler; 0x8C retire routine; 0xB0 return handler): what such a store
    holds is judged where it reads as a constant address, while a value read
    at run time there, or one that is no guest address, is taken as the
    record's data;
  - a guest routine's argument word that reaches a sink (arg_u32, arg_s32,
    arg_reg, ctx->r4..r7 for a0..a3, arg_word and the caller's stack words at
    sp + 0x10.. from the fifth on, each at a constant index, read in the
    routine or in a helper it calls) is a sink at each call of that routine
    in the tree that the check reads, to any depth: call_guest and its kin
    name the routine (its symbol, its alias in its section's namespace, a
    lookup, a local, or a helper's parameter given at the helper's calls, as
    section 20's call(...) does), the argument stands in its place after the
    routine (an item of a forwarded parameter pack included) or, past the
    fourth, in the stack word the caller placed with set_stack_argument. So
    set_task_handler, the bank loaders' retire handler, create_actor_task's
    and create_actor_task_default's next handler, start_task_state5 and the
    camera goal steps follow from their own code.
An argument is read as a value: hex literals (digit separators taken out),
the constants of the file and of every header of the tree it includes
(however deep; a qualified name read in the namespace it names, namespace
aliases expanded), the game globals of manifests/globals.tsv, enumerators
(Kind::x, by their order), the constant locals and constant arrays of the
function around it, both sides of a `?:`, the item of a constant array that a
constant index picks (every item for an index read at run time or a
range-for; std::array too), a constant std::array that a lambda fills item by
item (t[i] = helper(...), t[i].field = value), words masked with & and ~,
the relocating helpers (which keep the link address they are given), the
helpers that return an expression of their parameters (every `return` of one
of several statements), named lambdas, the fields of constant objects
(designated, positional, nested to any depth in the types their members are
declared with, left to their default member initializer, or assigned to a
local object declared without one), a field of a local bound to a member of
another object, a field of every item of an object's array member (a
range-for over row.extras, row.extras[i]: the items' type read from the
member's declaration), the objects a helper returns, and a member that a
constructor keeps from its parameter (read at each object made).
An argument that is a parameter of the function around it makes that
function a forwarding helper: its calls in every file that includes the
helper's file (however deep) are read the same way at that place, and a call
that binds the helper (the one a value or a routine came through) is read at
that call alone; a wrapper with a parameter pack takes any number of
arguments. A template parameter is read at every use of the template with
its arguments.
A part that cannot be read fails the build, unless tools/seam_unread.tsv
lists it for that function with why it is safe (a value read at run time, or
a family row's cell that the call-target table judges); each
branch of a `?:`, each value a local is given and each item of an array is
read on its own, so a run-time read excuses only itself. An entry there, or
a pattern of one, that matches nothing fails too, so the list stays short and
true; a helper whose callers are not in the tree (the family routines run by
generated members) is named where the chain ends.

What the check does not read, so does not judge: the forms where a sink, the
offset a value is stored at or the index an argument is read at is computed
at run time or lies outside the tree, and the forms its readers do not know:
  - a routine's arguments placed apart from its call (set_arguments, or the
    argument registers written by hand before a direct call), and a stack
    word placed by another way than set_stack_argument;
  - an argument word read at a run-time index (spawn_event_tether's
    arg_word(rdram, ctx, k) in a loop; the a1..a3 that
    create_task_from_descriptor copies with arg_u32 in a loop into its home
    slots and reads back as a descriptor), or by another way than the
    readers above (after sp has moved, or as a 64-bit pair);
  - a store at a run-time offset (the tether's routines, stored at
    task + 0x90 + f.offset into its words +0xA4, +0xAC and +0xB0), and a word
    stored by another way than store_u32;
  - a table filled in guest memory (the message cues' phase tables, which
    set_phase_table fills and the machine reads at machine + 4 * phase);
  - the routine a call reaches when it is picked from a constant table at
    run time (the table's items are judged, the call's arguments are not
    read as any one routine's);
  - a native's parameter (the entry routine that the boot and the scheduler
    set-up give the native osCreateThread): a native is no routine of the
    tree;
  - a routine's callers outside the tree (the runtime, which runs a thread's
    entry routine), and calls that reach a routine through an address read
    at run time (the task walk's calls of a task's handlers, other run-time
    lookups): what they pass is not read as that routine's arguments;
  - a word that no code of the tree reads and hands to a sink under the
    layout that names it, a header's or a file's own (+0xAC of section 23's
    decisions and of the AI follow-up): name such a word through the layout
    it is read by;
  - a forwarding helper called through a function-pointer alias: the calls
    through the alias are not found (a helper called only that way fails as
    unread where the chain ends).

Where the family rows' call targets are found: the event overlays' families
in their generated call-target table (section, row, cell, target), whose
cells each family's generator tags as call targets, a target outside the
row's section judged against the event runtime and the event module
(sections 60 and 285) that every event overlay runs beside; the families
whose members are kept in the tree (the event actors, the scene modules, the
AI states) are read as above, their rows being constant objects of the tree.

  check_seams.py --manifests DIR [--sources DIR] [--family-calls FILE] [--unread FILE]
                 [--game-targets FILE] [--stamp FILE]
"""
import argparse
import fnmatch
import itertools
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
        # The generated address constants (<alias>_address of every listed function) and the
        # names a routine is called by: its symbol, and its aliases in its section's namespace.
        self.generated = {}
        self.symbols = {}  # func_ADDR_ROM -> (section, address)
        self.aliases = {}  # (section number, alias) -> address
        self.starts = {}  # address -> the (section, address) of every function that starts there
        for s in sections:
            aliases = gen_sections.alias_names(s)
            for fn, alias in list(aliases.items()) + gen_sections.other_aliases(s, aliases):
                self.generated.setdefault(alias + '_address', []).append((s.number, fn.address))
                if s.number is not None:
                    self.aliases[(s.number, alias)] = fn.address
            for fn in s.functions:
                if not fn.native:
                    self.symbols[fn.symbol] = (s.number, fn.address)
                    self.starts.setdefault(fn.address, []).append((s.number, fn.address))
        for n in natives:
            self.generated.setdefault(n['name'] + '_address', []).append((None, int(n['address'], 0)))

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


def struct_field_types(body):
    """The type of each plain member of a struct body: {field: type}."""
    found = {}
    for decl in split_top(body, ';'):
        m = re.match(r'^\s*(?:const\s+)?(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s+([A-Za-z_]\w*(?:\s*,\s*[A-Za-z_]\w*)*)\s*(?:[={].*)?$',
                     decl, re.S)
        if m:
            for name in m.group(2).split(','):
                found[name.strip()] = m.group(1)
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
        enum = re.match(r'enum\s+(?:class\s+)?([A-Za-z_]\w*)', m.group(0))
        ordinal = 0
        for item in split_top(body):
            name, eq, value = item.partition('=')
            name = name.strip()
            if not IDENT_RE.match(name):
                continue
            if eq:
                values.setdefault(name, []).append(('value', value.strip(), m.start()))
                literal = HEX_RE.match(value.strip())
                ordinal = int(literal.group(1), 0) if literal else None
            if enum and ordinal is not None:
                # an enumerator by its enumeration's name (a table indexed by Kind::x)
                values.setdefault('%s::%s' % (enum.group(1), name), []).append(('value', str(ordinal), m.start()))
                ordinal += 1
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
        self.words = set(re.findall(r'[A-Za-z_]\w*', self.code))
        self.names = {fn.name for fn in self.functions}
        consts = constants_of(self.code)
        # File-scope constants only; a function's own are read as its locals.
        self.constants = {k: [v for v in vs if self.function_at(v[2]) is None] for k, vs in consts.items()}
        self.constants = {k: vs for k, vs in self.constants.items() if vs}
        self.structs = {}
        self.field_types = {}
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
# The handler words of a task, by their offset: +0x18, +0x1C and +0x20 (the pre,
# state and post handlers that the task walk calls), +0x64 (an actor's next
# handler), +0x8C (a task's retire routine) and +0xB0 (a task's return handler).
# A store at one of these offsets is judged when the offset is written as a
# number or named by a constant of the file's own: neither says which record it
# is, so it is taken as a task's, and a constant address stored there is judged;
# a value read at run time there, or one that is no guest address, is taken as
# that record's data (other kinds of task keep counts and child tasks in these
# words). An offset named by a header's layout names its record, whose handler
# words are those the code reads and hands to a sink.
TASK_WORDS = {0x18: 'pre handler', 0x1C: 'state handler', 0x20: 'post handler', 0x64: 'next handler',
              0x8C: 'retire routine', 0xB0: 'return handler'}
LITERAL = ('literal',)
STACK_ARGUMENT_RE = re.compile(r'\bset_stack_argument\s*\(')
first_stack_word = 0x10  # the caller's stack word of argument word 4
SINK_RE = re.compile(r'\b(?:LOOKUP_FUNC|get_function|lookup_function)\s*\(')


REGISTER_RE = re.compile(r'^ctx\s*->\s*r\d+$')
# A read of guest memory or of a register, which the function map judges at the call.
RUN_TIME_RE = re.compile(r'^(?:[A-Za-z_]\w*::)*(?:load_u32|load_u16|load_u8|word|guest_word|arg_u32|arg_word)\s*\(|'
                         r'^ctx\s*->\s*r\d+$')


class Unread(Exception):
    """An expression the check cannot read as an address, and where it stands (the scope it
    was read in, so that a word read from memory can be placed)."""

    def __init__(self, expr, scope=None):
        super().__init__(expr)
        self.expr = expr
        self.scope = scope


# A guest routine's argument words as it reads them: a0..a3 by the argument helpers or the
# registers, from the fifth word on the caller's stack words at sp + 0x10.
ARGUMENT_RE = re.compile(r'^(?:[A-Za-z_]\w*::)*(?:arg_u32|arg_s32|arg_reg)\s*\(\s*ctx_?\s*,\s*(\d+)\s*\)$|'
                         r'^(?:[A-Za-z_]\w*::)*arg_word\s*\(\s*rdram_?\s*,\s*ctx_?\s*,\s*(\d+)\s*\)$|'
                         r'^ctx_?\s*->\s*r([4-7])$|'
                         r'^(?:[A-Za-z_]\w*::)*load_[us]32\s*\(\s*rdram_?\s*,\s*(?:static_cast<\s*u?int32_t\s*>\s*\(\s*)?'
                         r'ctx_?\s*->\s*r29\s*\)?\s*\+\s*(0x[0-9A-Fa-f]+|\d+)u?\s*\)$')


def argument_word(expr):
    """The argument word (0 = a0) an expression reads on entry, or None."""
    m = ARGUMENT_RE.match(expr)
    if not m:
        return None
    if m.group(1) is not None:
        return int(m.group(1))
    if m.group(2) is not None:
        return int(m.group(2))
    if m.group(3) is not None:
        return int(m.group(3)) - 4
    offset = int(m.group(4), 0)
    return 4 + (offset - 0x10) // 4 if offset >= 0x10 and offset % 4 == 0 else None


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


def split_top_plus(expr):
    """The terms of a sum at the top level, or None when another operator stands there."""
    terms, depth, start = [], 0, 0
    for i, c in enumerate(expr):
        if c == '>' and expr[i - 1:i] == '-':
            continue  # a member through a pointer
        if c in '([{<':
            depth += 1
        elif c in ')]}>':
            depth -= 1
        elif depth == 0 and c == '+' and i > 0:
            terms.append(expr[start:i].strip())
            start = i + 1
        elif depth == 0 and c in '-|&*/^?%' and i > 0 and not (c == '-' and expr[i + 1:i + 2] == '>'):
            return None
    terms.append(expr[start:].strip())
    return terms if all(terms) else None


def last_top_level(expr, accepts):
    """The index of the last character of the expression outside brackets that
    accepts(i) takes (never the first), or None."""
    depth = 0
    for i in range(len(expr) - 1, 0, -1):
        c = expr[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            depth -= 1
        elif depth == 0 and accepts(i):
            return i
    return None


def split_and(expr):
    """(left, right) at the last top-level & (not &&) of the expression, or None."""
    i = last_top_level(expr, lambda i: expr[i] == '&' and expr[i - 1] != '&' and expr[i + 1:i + 2] != '&' and
                       expr[:i].strip() != '' and expr[i - 1] not in '(,=')
    return None if i is None else (expr[:i].strip(), expr[i + 1:].strip())


def split_binary(expr):
    """(left, operator, right) at the last top-level + - | of the expression, or None."""
    i = last_top_level(expr, lambda i: expr[i] in '+-|' and expr[i - 1] not in '+-|*/(<>=,' and
                       expr[i + 1:i + 2] not in '+-|=')
    return None if i is None else (expr[:i].strip(), expr[i], expr[i + 1:].strip())


class Reader:
    """Reads call-target expressions as values."""

    def __init__(self, index, sources, game_globals=None):
        self.index = index
        self.sources = sources
        self.globals = game_globals or {}
        self.includers = {}  # header path -> the sources that include it, however deep
        for src in sources.values():
            for header in include_closure(src)[1:]:
                self.includers.setdefault(header.path, []).append(src)
        self.caller_cache = {}
        self.visible = {}  # path -> {name: [(kind, text, source)]}
        self.locals = {}
        self.structs = {}  # struct name -> its fields in order (a name defined twice is left out)
        self.everywhere = {}  # function name -> [(Function, Source)] of the whole tree
        self.defaults = {}  # struct name -> its default member initializers
        self.element_types = {}  # struct name -> {array member: its item type}
        self.field_types = {}  # struct name -> {member: its type}
        self.built = {}  # (file, name) -> a lambda-filled constant array, read once
        self.definitions = {}  # (file, name) -> (layout, value) of a constant as the file sees it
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
                self.field_types.setdefault(name, struct_field_types(body))
                src.field_types.setdefault(name, struct_field_types(body))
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
        qualifier = expand_qualifier(src, qualifier)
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
            found.append(init + '[*]')  # a range-for over a constant array: every item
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
            alias = re.match(r'^([A-Za-z_]\w*)\s*(?:\.|->)\s*([A-Za-z_][\w.]*)$', inits[0].strip()) \
                if inits and len(inits) == 1 else None
            if alias and alias.group(1) != base:
                # a local bound to a member (const Row& a = row.first): that member's field
                return self.member(alias.group(1), '%s.%s' % (alias.group(2), field), scope, expr, depth + 1)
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
        t = split_ternary(e)
        if t:
            return self.member_of(t[1], field, scope, type_name) + self.member_of(t[2], field, scope, type_name)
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

    def field_type(self, name, field, src):
        """The declared type of a struct's member, the struct as the file sees it."""
        for s in include_closure(src):
            if name in s.field_types:
                return s.field_types[name].get(field)
        return (self.field_types.get(name) or {}).get(field)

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
        if not consts:
            built = self.built_array(name, scope.src)
            return built[0] if built else None
        return self.object_type(name, consts[-1][2])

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
                # a member of this member, of the type its declaration gives
                return self.member_of(item, rest, where, self.field_type(type_name, head, src))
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
        ('param', index, field), ('argument', word, scope) (an argument word the guest routine
        around it was given) or ('unread', the part that cannot be read, its scope). Each
        branch of a `?:`, each value a local is given and each item of an array is read on
        its own, so a part read from guest memory at run time leaves the others judged."""
        try:
            return self._values(expr, scope, depth)
        except Unread as e:
            if e.scope is None:
                e.scope = scope
            raise

    def _values(self, expr, scope, depth=0):
        if depth > 12:
            raise Unread(expr)
        expr = strip_wrappers(expr)
        word = argument_word(expr)
        if word is not None:
            return [('argument', word, scope)]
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
        a = split_and(expr)
        if a:
            # a word with bits masked: a word read at run time stays that read; constants are computed
            left, right = self.each([a[0]], scope, depth + 1), self.each([a[1]], scope, depth + 1)
            if all(x[0] == 'value' for x in left + right):
                return [('value', x[1] & y[1], x[2]) for x in left for y in right]
            if all(x[0] in ('value', 'unread') for x in left + right):
                return [x for x in left + right if x[0] == 'unread']
            raise Unread(expr)
        if expr.startswith('~'):
            inner = self.values(expr[1:], scope, depth + 1)
            if all(x[0] == 'value' for x in inner):
                return [('value', ~x[1] & 0xFFFFFFFF, x[2]) for x in inner]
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
            try:
                index = self.values(m.group(3), scope, depth + 1)
            except Unread:
                index = []
            if index and all(a[0] == 'value' and a[1] < len(items) for a in index):
                # a constant index: the items it picks
                return self.each([items[a[1]] for a in index], scope, depth + 1)
            # any item: each is judged, but which one a call reaches is not known
            return [a + ('any item',) if (a[0], len(a)) in (('value', 3), ('start', 2)) else a
                    for a in self.each(items, scope, depth + 1)]
        m = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)\s*(?:\.|->)\s*([A-Za-z_][\w.]*)$', expr)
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
            parts = expr.replace(' ', '').split('::')
            consts = self.qualified(scope.src, expr) or self.constants(scope.src).get('::'.join(parts[-2:])) or consts
        if consts:
            kind, text, src = consts[-1]
            if kind == 'value':
                inner = Scope(src, None, 0)
                return self.values(text, inner, depth + 1)
        address = self.global_address(scope.src, expr)
        if address is not None:
            return [('value', address, None)]  # a fixed address of the game's data (manifests/globals.tsv)
        if name in self.index.generated:
            return [('start', name)]
        raise Unread(expr)

    def global_address(self, src, expr):
        """The address of a game global named in the generated globals namespace
        (velquora::globals, or an alias of it), or None."""
        parts = [p.strip() for p in expr.split('::')]
        qualifier, name = [p for p in parts[:-1] if p], parts[-1]
        if name not in self.globals or not qualifier:
            return None
        qualifier = expand_qualifier(src, qualifier)
        return self.globals[name] if qualifier[-1] == 'globals' else None

    def each(self, exprs, scope, depth):
        """The atoms of every expression; one that cannot be read is an ('unread', part, scope) atom."""
        out = []
        for e in exprs:
            try:
                out += self.values(e, scope, depth)
            except Unread as u:
                out.append(('unread', u.expr, u.scope or scope))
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
            built = self.built_array(name, scope.src)
            return built[1] if built else None
        text = consts[-1][1].strip()
        if text.startswith('{') and text.endswith('}'):
            return [i for i in split_top(text[1:-1]) if i]
        return None

    def built_array(self, name, src):
        """A constant std::array that a lambda fills item by item (`t[i] = helper(...);`,
        `t[i].field = value;`): (item type, the items as initializers of that type), or None."""
        key = (src.path, name)
        if key in self.built:
            return self.built[key]
        self.built[key] = None
        head = re.compile(r'\b(?:const|constexpr)\s+(?:static\s+)?std::array\s*<\s*(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*,'
                          r'\s*(\d+)\s*>\s+%s\s*=\s*\[[^\]]*\]\s*(?:\(\s*\)\s*)?\{' % re.escape(name))
        for home in include_closure(src):
            m = head.search(home.code)
            if not m:
                continue
            type_name, count = m.group(1), int(m.group(2))
            body, _ = balanced(home.code, m.end() - 1)
            local = re.search(r'std::array\s*<[^<>;]*>\s+([A-Za-z_]\w*)\s*(?:\{\s*\}|=\s*\{\s*\})?\s*;', body)
            fields = self.struct(type_name, home)
            if not local or not fields:
                return None
            items, overrides = {}, {}
            var = re.escape(local.group(1))
            for statement in split_top(body, ';'):
                a = re.match(r'^%s\s*\[\s*(\d+)\s*\]\s*(?:\.\s*([A-Za-z_]\w*)\s*)?=(?!=)\s*(.*)$' % var, statement.strip(), re.S)
                if not a:
                    continue
                if a.group(2):
                    overrides.setdefault(int(a.group(1)), {})[a.group(2)] = a.group(3).strip()
                else:
                    items[int(a.group(1))] = self.initializer_of(a.group(3).strip(), home)
            out = []
            for i in range(count):
                item = items.get(i)
                if item is None:
                    out.append('{}')
                    continue
                cells = split_top(item[1:-1]) if item.startswith('{') else None
                if cells is None or len(cells) > len(fields) or any(c.startswith('.') for c in cells):
                    return None
                cells += ['0'] * (len(fields) - len(cells))
                for field, value in overrides.get(i, {}).items():
                    if field in fields:
                        cells[fields.index(field)] = value
                out.append('{%s}' % ', '.join(cells))
            self.built[key] = (type_name, out)
            return self.built[key]
        return None

    def initializer_of(self, expr, src):
        """A braced initializer for an item: as written, or the one a helper returns with its
        parameters put in (`object_type(key, ..., next)` -> `{Build::object, key, ..., next}`)."""
        if expr.startswith('{'):
            return expr
        call = re.match(r'^(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(', expr)
        if not call or balanced(expr, call.end() - 1)[1] != len(expr) - 1:
            return expr
        helper = next((f for s in include_closure(src) if call.group(1) in s.names for f in s.functions
                       if f.name == call.group(1) and f.returns is not None), None)
        if helper is None or not re.match(r'^(?:[A-Za-z_][\w:]*\s*)?\{.*\}$', helper.returns, re.S):
            return expr
        args = split_top(balanced(expr, call.end() - 1)[0])
        given = {p: args[i] if i < len(args) else helper.defaults[i] for i, p in enumerate(helper.params)}
        text = helper.returns[helper.returns.index('{'):]
        return re.sub(r'(?<![\w:.])([A-Za-z_]\w*)(?![\w(])',
                      lambda m: '(%s)' % given[m.group(1)] if given.get(m.group(1)) is not None else m.group(1), text)

    # ---- the words an address names ------------------------------------------------------

    def callers(self, src, fn):
        """(user, place, arguments) of every call of a helper of the tree: in its own file
        (outside its body), in every file that includes it, and, for a routine of a .cpp
        declared in a header, in that header's includers."""
        key = (src.path, fn.start)
        if key not in self.caller_cache:
            users = [src] + self.includers.get(src.path, [])
            if src.path.endswith('.cpp'):
                declares = re.compile(r'\b%s\s*\([^;{}]*\)\s*;' % re.escape(fn.name))
                for h in include_closure(src)[1:]:
                    if declares.search(h.code):
                        users += [u for u in [h] + self.includers.get(h.path, []) if u not in users]
            found = []
            for user in users:
                if fn.name not in user.words:
                    continue
                if user is not src and fn.name in user.names:
                    continue  # the includer's own function of that name
                for at, _, call_args in helper_calls(user, fn.name, 0, (fn.required, fn.most)):
                    if user is src and fn.start <= at <= fn.end:
                        continue
                    found.append((user, at, call_args))
            self.caller_cache[key] = found
        return self.caller_cache[key]

    def bound_calls(self, scope, path):
        """The calls of the helper around the place that a path binds it to (its first step),
        else all of them; with the rest of the path."""
        fn = scope.fn
        if path and path[0][0] == (scope.src.path, fn.start):
            step = path[0]
            return [(step[1], step[2], step[3])], path[1:]
        return self.callers(scope.src, fn), ()

    def layout_of(self, name, text, src, offset, depth=0):
        """The layout a constant belongs to: that of the constant it is defined as, else the
        namespace of a header that defines it, or the file's own (a .cpp)."""
        inner = strip_wrappers(text)
        if depth < 6 and IDENT_RE.match(inner) and ('::' in inner or inner != name):
            found = self.definition(inner, Scope(src, src.function_at(offset), offset), depth + 1)
            if found is not None:
                return found[0]
        ns = tuple(src.namespace_at(offset))
        if src.path.endswith('.cpp'):
            return ('own', src.rel) + ns
        return ('ns',) + ns if ns else ('file', src.rel)

    def definition(self, expr, scope, depth=0):
        """(layout, value) of a named integer constant, or None."""
        key = (scope.src.path, expr)
        if key not in self.definitions:
            self.definitions[key] = self.find_definition(expr, scope, depth)
        return self.definitions[key]

    def find_definition(self, expr, scope, depth):
        parts = [p.strip() for p in expr.split('::')]
        name = parts[-1]
        found = None
        if len(parts) > 1:
            hits = self.qualified(scope.src, expr)
            if hits:
                found = hits[-1]
        if found is None:
            hits = self.constants(scope.src).get(name)
            if hits:
                found = hits[-1]
        if found is None or found[0] != 'value':
            return None
        kind, text, home = found
        offset = next((o for k, t, o in home.constants.get(name, []) if t == text), 0)
        try:
            atoms = self.values(text, Scope(home, None, 0), 1)
        except Unread:
            return None
        if len(atoms) != 1 or atoms[0][0] != 'value':
            return None
        return self.layout_of(name, text, home, offset, depth), atoms[0][1]

    def alternatives(self, term, scope, path, depth):
        """The (layout, value) pairs a term of an address sum can be, or None when it is no constant."""
        if depth > 6:
            return None
        term = strip_wrappers(term)
        t = split_ternary(term)
        if t:
            a, b = self.alternatives(t[1], scope, path, depth + 1), self.alternatives(t[2], scope, path, depth + 1)
            return None if a is None or b is None else a + b
        m = HEX_RE.match(term)
        if m:
            return [(LITERAL, int(m.group(1), 0))]
        item = re.match(r'^([A-Za-z_]\w*)\s*\[.*\]$', term, re.S)
        if item:
            items = self.array(item.group(1), scope)
            if items is None:
                return None
            out = []
            for i in items:
                a = self.alternatives(i, scope, path, depth + 1)
                if a is None:
                    return None
                out += a
            return out
        if not IDENT_RE.match(term):
            return None
        if '::' not in term:
            if term in scope.bound:
                atoms = scope.bound[term]
                if isinstance(atoms, Unread) or not all(a[0] == 'value' for a in atoms):
                    return None
                return [(LITERAL, a[1]) for a in atoms]
            if scope.fn is not None:
                try:
                    inits = self.local(scope, term)
                except Unread:
                    return None
                if inits is not None:
                    out = []
                    for i in dict.fromkeys(inits):
                        a = self.alternatives(i, scope, path, depth + 1)
                        if a is None:
                            return None
                        out += a
                    return out
                if term in scope.fn.params:
                    index = scope.fn.params.index(term)
                    calls, rest = self.bound_calls(scope, path)
                    out = []
                    for user, at, call_args in calls:
                        if index >= len(call_args):
                            return None
                        a = self.alternatives(call_args[index], Scope(user, user.function_at(at), at), rest, depth + 1)
                        if a is None:
                            return None
                        out += a
                    return out or None
        address = self.global_address(scope.src, term)
        if address is not None:
            return [(('global',), address)]
        d = self.definition(term, scope)
        return [d] if d is not None else None

    def words(self, expr, scope, path=(), depth=0):
        """The words an address names: ('field', layout, offset) for a record's word at a
        constant offset from a base read at run time, ('global', address) for a fixed one."""
        if depth > 6:
            return []
        expr = strip_wrappers(expr)
        g = re.match(r'^(?:[A-Za-z_]\w*::)*guest_word\s*\((.*)\)$', expr, re.S)
        if g and balanced(expr, expr.find('('))[1] == len(expr) - 1:
            expr = strip_wrappers(g.group(1))
        t = split_ternary(expr)
        if t:
            return self.words(t[1], scope, path, depth + 1) + self.words(t[2], scope, path, depth + 1)
        terms = split_top_plus(expr)
        if terms is None:
            return []
        if len(terms) == 1:
            term = terms[0]
            if IDENT_RE.match(term) and '::' not in term and scope.fn is not None and term not in scope.bound:
                try:
                    inits = self.local(scope, term)
                except Unread:
                    inits = None
                if inits is not None:
                    # an address held in a local: each value it is given
                    return [w for i in dict.fromkeys(inits) for w in self.words(i, scope, path, depth + 1)]
                if term in scope.fn.params:
                    index = scope.fn.params.index(term)
                    calls, rest = self.bound_calls(scope, path)
                    return [w for user, at, call_args in calls if index < len(call_args)
                            for w in self.words(call_args[index], Scope(user, user.function_at(at), at), rest, depth + 1)]
            a = self.alternatives(term, scope, path, depth)
            return [('global', v) for _, v in a if GUEST_LOW <= v < GUEST_HIGH] if a else []
        found = [self.alternatives(term, scope, path, depth) for term in terms]
        bases = [i for i, a in enumerate(found) if a is None]
        if len(bases) > 1:
            return []
        out = []
        for combination in itertools.product(*[a for a in found if a is not None]):
            total = sum(v for _, v in combination) & 0xFFFFFFFF
            if not bases:
                if GUEST_LOW <= total < GUEST_HIGH:
                    out.append(('global', total))
                continue
            layouts = sorted({l for l, _ in combination if l != LITERAL and l[0] != 'global'})
            layout = LITERAL if not layouts else layouts[0] if len(layouts) == 1 else tuple(layouts)
            out.append(('field', layout, total))
        return out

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


def lookup_sinks(src):
    """(offset, argument) of every lookup of a call target: LOOKUP_FUNC, get_function, lookup_function."""
    code = src.code
    for m in SINK_RE.finditer(code):
        if src.function_at(m.start()) is None and re.search(r'#\s*define[^\n]*$', code[:m.start()]):
            continue
        inner, _ = balanced(code, m.end() - 1)
        args = split_top(inner)
        if len(args) == 1 and args[0]:
            yield m.start(), args[0]


DECLARATION_RE = re.compile(r'^(?:const\s+)?[A-Za-z_][\w:]*(?:<[^<>]*>)?(?:\s+|\s*[*&]+\s*)(?:const\s+)?[*&]*\s*[A-Za-z_]\w*'
                            r'(?:\s*\[[^\]]*\])?(?:\s*=.*)?$', re.S)


CALL_PATTERNS = {}  # helper name -> the pattern of a call of it


def helper_calls(user, name, position, arity):
    """(offset, argument or None when the default is taken) at `position` of every call of `name`."""
    if name not in user.code:
        return
    pattern = CALL_PATTERNS.get(name)
    if pattern is None:
        pattern = CALL_PATTERNS[name] = re.compile(r'(?<![\w:])(?:[A-Za-z_][A-Za-z0-9_]*::)*%s\s*\(' % re.escape(name))
    for m in pattern.finditer(user.code):
        inner, _ = balanced(user.code, m.end() - 1)
        args = split_top(inner) if inner.strip() else []
        if any(DECLARATION_RE.match(a) for a in args):
            continue  # a declaration or definition of the helper
        if not arity[0] <= len(args) <= arity[1]:
            continue
        yield m.start(), (args[position] if position < len(args) else None), args


STORE_RE = re.compile(r'(?<![\w:])(?:[A-Za-z_]\w*::)*store_u32\s*\(')
# The calls of a guest routine: the routine, then its argument words in order.
CALL_GUEST_RE = re.compile(r'(?<![\w:])(?:[A-Za-z_]\w*::)*call_guest(?:_f32|_f64|_word)?\s*\(')
LOOKUP_RE = re.compile(r'^(?:[A-Za-z_]\w*::)*(?:LOOKUP_FUNC|get_function|lookup_function)\s*\(')
LOAD_RE = re.compile(r'^(?:[A-Za-z_]\w*::)*load_[us]32\s*\(\s*rdram_?\s*,(.*)\)$', re.S)
ROUTINE_SECTION_RE = re.compile(r'^section_(\d+)$')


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


def expand_qualifier(src, qualifier):
    """A qualifier with the namespace aliases of the file and its headers expanded."""
    closure = include_closure(src)
    for _ in range(4):
        target = next((s.aliases[qualifier[0]] for s in closure if qualifier and qualifier[0] in s.aliases), None)
        if target is None:
            break
        expanded = [p for p in target.split('::') if p] + qualifier[1:]
        if expanded == qualifier:
            break
        qualifier = expanded
    return qualifier


def trail_key(path):
    return tuple((step[0], step[1].path, step[2]) for step in path)


class Seams:
    """The sinks of the tree, found from its code, and the targets handed to them.

    A work item is (file, place, argument, field of it or None, the first sink's place and
    argument for a report, the section a caller named for it or None, the calls that bind
    the parameters of the function around the place (innermost first), the calls the value
    has come out through since that first sink)."""

    def __init__(self, root, index, unread_entries, unread_path, game_targets, targets_path, game_globals):
        self.sources = read_sources(root)
        self.index = index
        self.reader = Reader(index, self.sources, game_globals)
        self.unread_entries, self.unread_path = unread_entries, unread_path
        self.game_targets, self.targets_path = game_targets, targets_path
        self.faults, self.used, self.used_targets = [], set(), set()
        self.work, self.visited = [], set()
        self.lookup_refs = {}  # (file, place of a lookup) -> [(call, path)] of the calls whose routine it gives
        self.refs, self.ref_keys = {}, set()  # routine -> [(call, path)]; a call is (file, place, arguments, routine's index)
        self.sink_params = {}  # routine -> its argument words that reach a sink
        self.handler_words = set()
        self.stores, self.queued_stores = {}, set()  # word -> [(file, place, value, path)]
        self.routine_cache = {}

    # ---- the calls of the guest routines -----------------------------------------------------

    def routine_named(self, src, expr):
        """The routine a name stands for: its symbol, or its alias in its section's namespace."""
        parts = [p.strip() for p in expr.split('::')]
        name = parts[-1]
        if name in self.index.symbols:
            return self.index.symbols[name]
        qualifier = expand_qualifier(src, [p for p in parts[:-1] if p])
        if qualifier:
            m = ROUTINE_SECTION_RE.match(qualifier[-1])
            if m and (int(m.group(1)), name) in self.index.aliases:
                return int(m.group(1)), self.index.aliases[(int(m.group(1)), name)]
        return None

    def find_calls(self):
        """Every call of a guest routine (call_guest and its kin): the routine it names, read
        through locals, the helpers' parameters (each call of the helper) and lookups."""
        for src in self.sources.values():
            if 'call_guest' not in src.code:
                continue
            for m in CALL_GUEST_RE.finditer(src.code):
                fn = src.function_at(m.start())
                if fn is not None and fn.name.startswith('call_guest'):
                    continue  # the support layer's own forms
                args = split_top(balanced(src.code, m.end() - 1)[0])
                if len(args) < 3 or any(DECLARATION_RE.match(a) for a in args):
                    continue
                call = (src, m.start(), args, 2)
                self.resolve_routine(src, m.start(), args[2], call, (), 0)

    def resolve_routine(self, src, at, expr, call, path, depth):
        if depth > 6:
            return
        fn = src.function_at(at)
        e = strip_wrappers(expr).lstrip('&').strip()
        t = split_ternary(e)
        if t:
            self.resolve_routine(src, at, t[1], call, path, depth + 1)
            self.resolve_routine(src, at, t[2], call, path, depth + 1)
            return
        if LOOKUP_RE.match(e):
            place = self.lookup_place(src, fn, at, e)
            if place is not None:
                self.lookup_refs.setdefault((src.path, place), []).append((call, path))
            return
        call_m = re.match(r'^(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(', e)
        if call_m and balanced(e, call_m.end() - 1)[1] == len(e) - 1:
            self.helper_lookup(src, fn, at, call_m.group(1), e, call, path)
            return
        if not IDENT_RE.match(e):
            return
        routine = self.routine_named(src, e)
        if routine is not None:
            self.add_ref(routine, call, path)
            return
        if '::' in e or fn is None:
            return
        try:
            inits = self.reader.local(Scope(src, fn, at), e)
        except Unread:
            inits = None
        if inits is not None:
            for i in dict.fromkeys(inits):
                self.resolve_routine(src, at, i, call, path, depth + 1)
            return
        if e in fn.params:
            index = fn.params.index(e)
            for user, uat, call_args in self.reader.callers(src, fn):
                if index < len(call_args):
                    self.resolve_routine(user, uat, call_args[index], call,
                                         path + (((src.path, fn.start), user, uat, call_args),), depth + 1)

    def helper_lookup(self, src, fn, at, name, expr, call, path):
        """A routine given by a helper that returns a lookup (service(Service::x)): the lookup's
        address read with the helper's parameters bound to the call's arguments."""
        found = [(f, s) for s in include_closure(src) if name in s.names for f in s.functions
                 if f.name == name and f.returns is not None and LOOKUP_RE.match(f.returns)]
        if len(found) != 1:
            return
        helper, home = found[0]
        args = split_top(balanced(expr, expr.find('('))[0])
        scope = Scope(src, fn, at)
        bound = {}
        for i, p in enumerate(helper.params):
            if i < len(args):
                try:
                    bound[p] = self.reader.values(args[i], scope)
                except Unread as e:
                    bound[p] = e
        inner = balanced(helper.returns, helper.returns.find('('))[0]
        try:
            atoms = self.reader.values(inner, Scope(home, None, 0, bound))
        except Unread:
            return
        for a in atoms:
            if a[0] == 'value':
                for routine in self.routines_at(a[1], a[2], src.section):
                    self.add_ref(routine, call, path)
            elif a[0] == 'start':
                for routine in self.index.generated.get(a[1], []):
                    self.add_ref(routine, call, path)

    def lookup_place(self, src, fn, at, expr):
        """Where a lookup written as `expr` stands: the last one of that text up to the call."""
        start = fn.start if fn is not None else max(0, at - 2000)
        end = balanced(src.code, src.code.find('(', at))[1] if '(' in src.code[at:at + 200] else at
        place = None
        want = normal(expr)
        for m in SINK_RE.finditer(src.code, start, end + 1):
            inner, close = balanced(src.code, m.end() - 1)
            text = src.code[m.start():close + 1]
            head = re.search(r'(?:[A-Za-z_]\w*::)*$', src.code[max(0, m.start() - 40):m.start()])
            if normal(head.group(0) + text) == want or normal(text) == want:
                place = m.start()
        return place

    def add_ref(self, routine, call, path):
        key = (routine, call[0].path, call[1], call[3], trail_key(path))
        if key in self.ref_keys:
            return
        self.ref_keys.add(key)
        self.refs.setdefault(routine, []).append((call, path))
        for n, lenient in sorted(self.sink_params.get(routine, {}).items()):
            self.queue_argument(call, path, n, lenient)

    def add_sink_param(self, routine, n, lenient=False):
        words = self.sink_params.setdefault(routine, {})
        if n in words and (lenient or not words[n]):
            return
        words[n] = lenient
        for call, path in list(self.refs.get(routine, ())):
            self.queue_argument(call, path, n, lenient)

    def queue_argument(self, call, path, n, lenient=False):
        """Argument word n at a call: the argument in its place, an item of a forwarded
        parameter pack, or the stack word placed for the call before it."""
        src, at, args, index = call
        k = index + 1 + n
        fn = src.function_at(at)
        pack = next((i for i in range(index + 1, len(args)) if args[i].endswith('...')), None)
        if pack is not None and k >= pack:
            name = args[pack][:-3].strip()
            if fn is not None and name in fn.params:
                r = fn.params.index(name) + (k - pack)
                calls, rest = self.reader.bound_calls(Scope(src, fn, at), path)
                for user, uat, call_args in calls:
                    if r < len(call_args):
                        self.push(user, uat, call_args[r], rest, lenient=lenient)
                    elif n >= 4:
                        self.stack_word(user, uat, n, rest, lenient)
            return
        if k < len(args):
            self.push(src, at, args[k], path, lenient=lenient)
        elif n >= 4:
            self.stack_word(src, at, n, path, lenient)

    def stack_word(self, src, at, n, path, lenient=False):
        """The word placed at the caller's sp + 0x10 + 4(n - 4) before a call (set_stack_argument)."""
        fn = src.function_at(at)
        found = None
        for sm in STACK_ARGUMENT_RE.finditer(src.code, fn.start if fn else 0, at):
            sargs = split_top(balanced(src.code, sm.end() - 1)[0])
            if len(sargs) == 3:
                try:
                    atoms = self.reader.values(sargs[1], Scope(src, fn, sm.start()))
                except Unread:
                    continue
                if any(a[0] == 'value' and a[1] == first_stack_word + 4 * (n - 4) for a in atoms):
                    found = (sm.start(), sargs[2])
        if found is not None:
            self.push(src, found[0], found[1], path, lenient=lenient)

    def push(self, src, offset, arg, path=(), trail=(), lenient=False):
        self.work.append((src, offset, arg, None, None, None, path, trail, lenient))

    def routines_of(self, src, fn, path, depth=0):
        """The guest routines whose argument words a function reads: itself, or the routines
        that call it (a helper of theirs, however deep)."""
        if fn is None or depth > 8:
            return []
        if fn.name in self.index.symbols:
            return [self.index.symbols[fn.name]]
        key = (src.path, fn.start, trail_key(path))
        if key in self.routine_cache:
            return self.routine_cache[key]
        self.routine_cache[key] = []
        calls, rest = self.reader.bound_calls(Scope(src, fn, fn.start), path)
        out = []
        for user, at, _ in calls:
            out += [r for r in self.routines_of(user, user.function_at(at), rest, depth + 1) if r not in out]
        self.routine_cache[key] = out
        return out

    def routines_at(self, address, named, section):
        """The routines that start at an address: of the section named for it when it has one there."""
        starts = self.index.starts.get(address, [])
        for n in (named, section):
            if (n, address) in starts:
                return [(n, address)]
        return starts

    # ---- the handler words -----------------------------------------------------------------------

    def find_stores(self):
        """Every store of a word (store_u32), with the words its address names: a store whose
        address is a helper's parameter once for each call of the helper."""
        for src in self.sources.values():
            if 'store_u32' not in src.code:
                continue
            for m in STORE_RE.finditer(src.code):
                args = split_top(balanced(src.code, m.end() - 1)[0])
                fn = src.function_at(m.start())
                if len(args) != 3 or fn is None:
                    continue
                scope = Scope(src, fn, m.start())
                names = set(re.findall(r'[A-Za-z_]\w*', args[1]))
                if fn.name not in self.index.symbols and names & set(fn.params):
                    for user, at, call_args in self.reader.callers(src, fn):
                        step = ((src.path, fn.start), user, at, call_args)
                        self.add_store(self.reader.words(args[1], scope, (step,)), (src, m.start(), args[2], (step,)))
                else:
                    self.add_store(self.reader.words(args[1], scope), (src, m.start(), args[2], ()))

    def add_store(self, words, store):
        for w in dict.fromkeys(words):
            self.stores.setdefault(w, []).append(store)
            if w in self.handler_words:
                self.queue_store(store)
            elif w[0] == 'field' and w[2] in TASK_WORDS and (w[1] == LITERAL or w[1][0] == 'own'):
                self.queue_store(store, lenient=True)

    def queue_store(self, store, lenient=False):
        src, offset, value, path = store
        key = (src.path, offset, trail_key(path), lenient)
        if key not in self.queued_stores:
            self.queued_stores.add(key)
            self.push(src, offset, value, path, lenient=lenient)

    def add_handler_word(self, word):
        if word in self.handler_words:
            return
        self.handler_words.add(word)
        for store in self.stores.get(word, ()):
            self.queue_store(store)

    def read_word(self, expr, scope, path):
        """A word read from guest memory that reaches a sink: every store into it is one."""
        m = LOAD_RE.match(strip_wrappers(expr))
        if m:
            for w in self.reader.words(m.group(1), scope, path):
                self.add_handler_word(w)

    # ---- the faults -------------------------------------------------------------------------------

    def unread(self, src, offset, text, inner=None):
        fn = src.function_at(offset)
        caller = '%s:%d%s' % (src.rel, src.line_of(offset), ' (%s)' % fn.name if fn else '')
        text = normal(text)
        inner = normal(inner) if inner and normal(inner) != text else None
        site = fn.name if fn else '-'
        hit = next(((i, j) for i, (f, alternatives, sites, _) in enumerate(self.unread_entries)
                    if fnmatch.fnmatchcase(src.rel, f) and (sites == ['*'] or site in sites)
                    for j, a in enumerate(alternatives) if excuses(a, text) or (inner and excuses(a, inner))), None)
        if hit is None:
            self.faults.append('%s hands on %s%s, which the check cannot read as an address '
                               '(read it as one, or list it with why it is safe in %s)'
                               % (caller, text, ' (%s)' % inner if inner else '', os.path.basename(self.unread_path)))
        else:
            self.used.add(hit)

    def judge(self, src, offset, fn, value, named):
        caller = '%s:%d%s' % (src.rel, src.line_of(offset), ' (%s)' % fn.name if fn else '')
        fault = self.index.judge(value, src.section, named) if GUEST_LOW <= value < GUEST_HIGH else 'not a guest address'
        own = next((i for i, (f, sites, address, _) in enumerate(self.game_targets)
                    if address == value and fnmatch.fnmatchcase(src.rel, f) and fn is not None and fn.name in sites),
                   None) if fault else None
        if own is not None:
            self.used_targets.add(own)  # the game's own address, listed with why
        elif fault:
            self.faults.append('%s calls 0x%08X: %s' % (caller, value, fault))

    # ---- the walk ---------------------------------------------------------------------------------

    def run(self):
        for src in self.sources.values():
            for offset, arg in lookup_sinks(src):
                self.push(src, offset, arg)
        self.find_calls()
        self.find_stores()
        while self.work:
            self.step(*self.work.pop())
        for i, (f, sites, address, _) in enumerate(self.game_targets):
            if i not in self.used_targets:
                self.faults.append('%s: the entry %s 0x%08X (%s) matches no call: take it out'
                                   % (os.path.basename(self.targets_path), f, address, ','.join(sites)))
        for i, (f, alternatives, sites, _) in enumerate(self.unread_entries):
            for j, a in enumerate(alternatives):
                if (i, j) not in self.used:
                    self.faults.append('%s: the entry %s %s (%s) matches no argument: take it out'
                                       % (os.path.basename(self.unread_path), f, a, ','.join(sites)))
        return self.faults

    def step(self, src, offset, arg, field, origin, named, path, trail, lenient):
        reader = self.reader
        fn = src.function_at(offset)
        scope = Scope(src, fn, offset)
        text = arg if field is None else '%s.%s' % (normal(arg), field[0])
        try:
            atoms = reader.values(arg, scope) if field is None else reader.member_of(arg, field[0], scope, field[1])
        except Unread as e:
            if not lenient:
                self.unread(src, offset, text, e.expr)
                self.read_word(e.expr, e.scope or scope, path if e.scope is None or e.scope.fn is fn else ())
            return
        site = origin or (src, offset)
        for atom in atoms:
            kind, value = atom[0], atom[1]
            if kind == 'unread':
                if lenient:
                    continue  # a word that may be no handler: what is read at run time is its data
                self.unread(src, offset, text, value)
                inner = atom[2] if len(atom) > 2 and atom[2] is not None else scope
                self.read_word(value, inner, path if inner.fn is fn else ())
            elif kind == 'value':
                if value == 0 or (lenient and not GUEST_LOW <= value < GUEST_HIGH):
                    continue  # no handler: the task walk and the lookups pass over 0
                self.judge(src, offset, fn, value, named if named is not None else atom[2])
                if len(atom) > 3:
                    continue  # an item of a table picked at run time: the call's routine is not known
                for call, rpath in self.lookup_refs.get((site[0].path, site[1]), ()):
                    for routine in self.routines_at(value, named if named is not None else atom[2], src.section):
                        self.add_ref(routine, call, rpath + trail)
            elif kind == 'start' and len(atom) == 2:
                for call, rpath in self.lookup_refs.get((site[0].path, site[1]), ()):
                    starts = self.index.generated.get(value, [])
                    own = [r for r in starts if r[0] in (named, src.section)]
                    for routine in own or starts:
                        self.add_ref(routine, call, rpath + trail)
            elif kind == 'argument':
                inner = atom[2]
                a_src, a_fn = (inner.src, inner.fn) if inner is not None and inner.fn is not None else (src, fn)
                routines = self.routines_of(a_src, a_fn, path if a_fn is fn else ())
                if not routines and not lenient:
                    self.unread(src, offset, text, 'arg_u32(ctx, %d)' % value)
                for routine in routines:
                    self.add_sink_param(routine, value, lenient)
            elif kind == 'constructed':
                key = ('constructed', value, atom[2], lenient)
                if key in self.visited:
                    continue
                self.visited.add(key)
                calls = 0
                for user in self.sources.values():
                    if value not in user.code:
                        continue
                    for cm in re.finditer(r'\b%s\s+[A-Za-z_]\w*\s*\(' % re.escape(value), user.code):
                        call_args = split_top(balanced(user.code, cm.end() - 1)[0])
                        if atom[2] < len(call_args) and not DECLARATION_RE.match(call_args[atom[2]]):
                            calls += 1
                            self.work.append((user, cm.start(), call_args[atom[2]], None, origin, named, (), (), lenient))
                if calls == 0 and not lenient:
                    self.unread(src, offset, arg)
            elif kind == 'template':
                key = (src.path, fn.start, 'template', value, atom[2], lenient)
                if key in self.visited:
                    continue
                self.visited.add(key)
                here = origin or (src, offset, text)
                calls = 0
                for user in [src] + reader.includers.get(src.path, []):
                    for at, a in instantiations(user, fn.name, value):
                        calls += 1
                        self.work.append((user, at, a, None if atom[2] is None else (atom[2], None), here, named, (), (),
                                          lenient))
                if calls == 0 and not lenient:
                    self.unread(src, fn.start, fn.template[value] + ('.' + atom[2] if atom[2] else ''))
            elif kind == 'param':
                key = (src.path, fn.start, value, atom[2], trail_key(path), lenient)
                if key in self.visited:
                    continue
                self.visited.add(key)
                here = origin or (src, offset, text)
                calls, rest = reader.bound_calls(scope, path)
                for user, at, call_args in calls:
                    step = ((src.path, fn.start), user, at, call_args)
                    a = call_args[value] if value < len(call_args) else fn.defaults[value]
                    if a is None:
                        continue
                    self.work.append((user, at, a, None if atom[2] is None else (atom[2], fn.types[value]), here,
                                      section_argument(reader, fn, call_args, value, user, at, named), rest,
                                      trail + (step,), lenient))
                if not calls and not lenient:
                    # Its callers are not in the tree (generated members, a table of routines):
                    # what it hands on cannot be read here, named where the chain ends.
                    self.unread(src, fn.start, fn.params[value] + ('.' + atom[2] if atom[2] else ''))


def check_sources(root, index, unread_entries, unread_path, game_targets=(), targets_path='', game_globals=None):
    return Seams(root, index, unread_entries, unread_path, game_targets, targets_path, game_globals).run()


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
    globals_path = os.path.join(manifests, 'globals.tsv')
    game_globals = {row['name']: int(row['address'], 16) for row in gen_sections.read_tsv(globals_path)} \
        if os.path.exists(globals_path) else {}
    faults = check_sources(sources_root, index, load_unread(unread), unread or '', load_game_targets(game_targets),
                           game_targets or '', game_globals) if sources_root else []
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
