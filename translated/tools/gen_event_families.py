#!/usr/bin/env python3
"""Generates the members of the event overlays' handler families.

The rows are the single source of the members: one table per family per
section, translated/section_NNN/handlers/<family>.tsv, holding immediates and
module addresses only. For each section with such tables it writes

  event_overlay/section_NNN_<family>.cpp     one func_ADDR_ROM per row, each
                                             calling the family's routine with
                                             its row (velquora/event_overlay/families.h)
  include/velquora/event_overlay/section_NNN_rows.h
                                             the rows as constant tables, for
                                             the functions and the family harness
and, for all sections together,
  event_overlay/call_targets.tsv             the addresses the rows' members call
                                             (section, row, family, target), read
                                             by the seam check (check_seams.py)

A family beyond the built-in ones below is a module of its own,
translated/tools/event_families/<family>.py, next to its routine in
event_overlay/<family>.cpp; it defines

  COLUMNS   the table's header, 'address' first
  ROW       the row struct (in velquora::event_overlay)
  ROUTINE   the routine the members call with their row
  HEADER    the header that declares both, e.g. velquora/event_overlay/<family>.h
  literal(row, section, in_module, cells)
            the row's initializer; cells is this module (hex_address, integer,
            single, state, yes_no, action, float_sources, actor_call, RowError...;
            call_target for a cell that names a routine the member calls;
            family_module(name) for another family module whose cell readers
            a family shares, such as the gated action list's step_list)

so a section that needs a new shape adds files and edits none.

A module address in a row lies in the section's stored image, or in one of
the ranges of translated/section_NNN/handlers/variables.tsv (first, last):
the module's words past its image that have no stored value but that its
code addresses (counters, stage words).

It fails when
  - a row names an address that the section's manifest does not list,
  - an address is defined twice (two rows, or a row and a hand-written
    function in translated/section_NNN/*.cpp or a subfolder of it),
  - a manifest address inside one of the ranges of
    translated/section_NNN/handlers/coverage.tsv is defined by nothing,
  - a cell does not parse or is out of range.

Every file is written only when its content changes, so a build with no
changed row recompiles nothing.

  gen_event_families.py --manifests DIR --sections-root DIR --out DIR [--families DIR]
  gen_event_families.py --list-outputs --sections-root DIR --out DIR
"""
import argparse
import glob
import importlib.util
import os
import re
import struct
import sys

sys.dont_write_bytecode = True  # the import below would leave a cache in the source tree
import gen_sections  # noqa: E402  (beside this script: its write_if_changed)
from row_tables import RowError, read_rows  # noqa: E402

FAMILIES = {
    # family: (column names, row struct, routine)
    'constant': (['address', 'result'], 'ConstantRow', 'constant_handler'),
    'waits_gate': (['address', 'n'], 'PlainRow', 'waits_gate'),
    'timed_message_gate': (['address', 'n'], 'PlainRow', 'timed_message_gate'),
    'clear_waits': (['address', 'n'], 'PlainRow', 'clear_waits_step'),
    'arm_waits': (['address', 'list', 'count', 'n', 'clears_first'], 'ArmWaitsRow', 'arm_waits_step'),
    'clock_gate': (['address', 'time_us', 'n', 'action'], 'ClockGateRow', 'clock_gate'),
    'timed_message_start': (['address', 'delay', 'record', 'n', 'clears_first'], 'TimedMessageStartRow',
                            'timed_message_start'),
    'track_copy_gate': (['address', 'track', 'threshold', 'n', 'action'], 'TrackCopyGateRow', 'track_copy_gate'),
    'sound_step': (['address', 'sounds', 'n'], 'SoundStepRow', 'sound_step'),
    'track_gate': (['address', 'track', 'threshold', 'n'], 'TrackGateRow', 'track_gate'),
    'machine_slot_gate': (['address', 'track', 'machine', 'threshold', 'n'], 'TrackGateRow', 'track_gate'),
    'track_waits_gate': (['address', 'track', 'threshold', 'n', 'action'], 'TrackWaitsGateRow', 'track_waits_gate'),
    'module_flag': (['address', 'word', 'value', 'n'], 'ModuleFlagRow', 'module_flag_step'),
    'scene_flag_gate': (['address', 'n', 'unblocks_input', 'fade'], 'SceneFlagGateRow', 'scene_flag_gate'),
    'motion_sequence_step': (['address', 'slot', 'n'], 'MotionSequenceStepRow', 'motion_sequence_step'),
    'bank_load': (['address', 'loads', 'n'], 'BankLoadRow', 'bank_load_step'),
    'light_set_prelude': (['address', 'n'], 'PlainRow', 'light_set_prelude'),
    'actor_step': (['address', 'calls', 'n'], 'ActorStepRow', 'actor_step'),
    'actor_gate': (['address', 'test', 'passes_on', 'arguments', 'n', 'action'], 'ActorGateRow', 'actor_gate'),
    'shot_setup': (['address', 'eye', 'target', 'shot_timer', 'n'], 'ShotSetupRow', 'shot_setup_step'),
    'shot_interpolation': (['address', 'times', 'eye_start', 'eye_end', 'target_start', 'target_end', 'n'],
                           'ShotInterpolationRow', 'shot_interpolation_gate'),
    'light_set': (['address', 'count', 'lights', 'ambient', 'n'], 'LightSetRow', 'light_set_step'),
    'motion_sequence_gate': (['address', 'slot', 'first', 'second', 'n'], 'MotionSequenceGateRow',
                             'motion_sequence_gate'),
    'placement': (['address', 'task', 'kind', 'position', 'yaw', 'motion', 'n'], 'PlacementRow', 'placement'),
}

# The family modules of the folder being read, by family name (family_module).
_FAMILY_MODULES = {}

FAMILY_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'event_families')
PLUGIN_NAMES = ('COLUMNS', 'ROW', 'ROUTINE', 'HEADER', 'literal')

DEF_RE = re.compile(r'ZEPHR_FUNC\s+void\s+func_([0-9A-F]{8})_[0-9A-F]{6}\s*\(')
TABLE_DIR_RE = re.compile(r'section_(\d{3})$')
NOT_FAMILY_TABLES = ('coverage.tsv', 'variables.tsv')


def hex_address(text):
    if not re.fullmatch(r'0x[0-9A-F]{8}', text):
        raise RowError('%r is not an address (0x and eight upper-case hex digits)' % text)
    return int(text, 16)


# The addresses the rows' members call, as the seam check reads them:
# (section, row address, family, target), gathered while the rows are read.
CALL_TARGETS = []
_row = [None]  # (section, row address, family) of the row being read


def call_target(text):
    """An address that a row's member calls: hex_address, and noted for the seam check."""
    value = hex_address(text)
    if _row[0] is not None:
        CALL_TARGETS.append(_row[0] + (value,))
    return value


def integer(text, low, high):
    if not re.fullmatch(r'-?[0-9]+', text):
        raise RowError('%r is not a decimal integer' % text)
    value = int(text)
    if not low <= value <= high:
        raise RowError('%d is outside %d..%d' % (value, low, high))
    return value


def yes_no(text):
    if text not in ('yes', 'no'):
        raise RowError('%r is neither yes nor no' % text)
    return text == 'yes'


def single(text):
    """A float constant as the exact literal of its single-precision value."""
    try:
        value = struct.unpack('>f', struct.pack('>f', float(text)))[0]
    except (ValueError, OverflowError):
        raise RowError('%r is not a float' % text)
    return '%sf' % float.hex(value) if value != 0.0 else '0.0f'


def state(text):
    return integer(text, -0x80000000, 0x7FFFFFFE)


def action(text, in_module):
    """-, message <delay> <record>, sound <id>, clear <word>, shot_timer or timer1 <key>, as a GateAction."""
    words = text.split()
    if words == ['-']:
        return '{}'
    if len(words) == 3 and words[0] == 'message':
        record = in_module(hex_address(words[2]))
        return '{eo::GateAction::Kind::timed_message, %s, 0x%08Xu}' % (single(words[1]), record)
    if len(words) == 2 and words[0] == 'sound':
        return '{eo::GateAction::Kind::sound, 0.0f, %du}' % integer(words[1], 0, 0xFFFF)
    if len(words) == 2 and words[0] == 'clear':
        return '{eo::GateAction::Kind::clear_word, 0.0f, 0x%08Xu}' % in_module(hex_address(words[1]))
    if words == ['shot_timer']:
        return '{eo::GateAction::Kind::shot_timer, 0.0f, 0u}'
    if len(words) == 2 and words[0] == 'timer1':
        return '{eo::GateAction::Kind::event_timer_1, 0.0f, %du}' % integer(words[1], 0, 0xFFFFFFFF)
    raise RowError('%r is no action (-, message D M, sound ID, clear WORD, shot_timer, timer1 KEY)' % text)


def unsigned_word(text):
    if re.fullmatch(r'0x[0-9A-F]{1,8}', text):
        return int(text, 16)
    return integer(text, 0, 0xFFFFFFFF)


def float_source(text, in_module):
    """A float constant, or [ADDRESS] for the module float read at every call."""
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', text)
    if m:
        return '{0.0f, 0x%08Xu}' % in_module(hex_address(m.group(1)))
    return '{%s, 0u}' % single(text)


def float_sources(text, count, in_module):
    words = text.split()
    if len(words) != count:
        raise RowError('%r: %d floats expected' % (text, count))
    return [float_source(w, in_module) for w in words]


def actor_call(text):
    """motion|timed_motion SLOT MOTION P1 P2 SPEED, value OPERATION VALUE, or -."""
    words = text.split()
    if words == ['-']:
        return '{}'
    if len(words) == 6 and words[0] in ('motion', 'timed_motion'):
        return '{eo::ActorCall::Kind::%s, %du, 0x%08Xu, %du, %du, %s, 0u, 0u}' % (
            words[0], integer(words[1], 0, 9), unsigned_word(words[2]), integer(words[3], 0, 0xFFFF),
            integer(words[4], 0, 0xFFFF), single(words[5]))
    if len(words) == 3 and words[0] == 'value':
        return '{eo::ActorCall::Kind::value, 0u, 0u, 0u, 0u, 0.0f, 0x%08Xu, %du}' % (
            call_target(words[1]), unsigned_word(words[2]))
    raise RowError('%r is no actor call (motion/timed_motion SLOT MOTION P1 P2 SPEED, value OP V, -)' % text)


def row_literal(family, row, section, in_module):
    """The initializer of one row's struct."""
    a = hex_address(row['address'])
    if family == 'constant':
        return '{0x%08Xu, %d}' % (a, state(row['result']))
    if family in ('waits_gate', 'timed_message_gate', 'clear_waits', 'light_set_prelude'):
        return '{0x%08Xu, %d}' % (a, state(row['n']))
    if family == 'arm_waits':
        count = integer(row['count'], 1, 4)
        first = in_module(hex_address(row['list']))
        in_module(first + 12 * count - 1)
        return '{0x%08Xu, %d, 0x%08Xu, %du, %d, %s}' % (
            a, section, first, count, state(row['n']), 'true' if yes_no(row['clears_first']) else 'false')
    if family == 'clock_gate':
        return '{0x%08Xu, %d, %du, %d, %s}' % (
            a, section, integer(row['time_us'], 0, 0xFFFFFFFF), state(row['n']), action(row['action'], in_module))
    if family == 'timed_message_start':
        return '{0x%08Xu, %d, %s, 0x%08Xu, %d, %s}' % (
            a, section, single(row['delay']), in_module(hex_address(row['record'])), state(row['n']),
            'true' if yes_no(row['clears_first']) else 'false')
    if family == 'track_copy_gate':
        return '{0x%08Xu, %d, %du, %d, %d, %s}' % (
            a, section, integer(row['track'], 0, 8), state(row['threshold']), state(row['n']),
            action(row['action'], in_module))
    if family == 'sound_step':
        sounds = [integer(s, 0, 0xFFFF) for s in row['sounds'].split(',')]
        if not 1 <= len(sounds) <= 4:
            raise RowError('a sound step plays one to four sounds')
        padded = sounds + [0] * (4 - len(sounds))
        return '{0x%08Xu, {%s}, %du, %d}' % (a, ', '.join('%du' % s for s in padded), len(sounds), state(row['n']))
    if family in ('track_gate', 'machine_slot_gate'):
        machine = integer(row['machine'], 0, 19) if family == 'machine_slot_gate' else 0
        return '{0x%08Xu, %du, %du, %d, %d}' % (a, integer(row['track'], 0, 8), machine, state(row['threshold']),
                                               state(row['n']))
    if family == 'track_waits_gate':
        return '{0x%08Xu, %d, %du, %d, %d, %s}' % (a, section, integer(row['track'], 0, 8), state(row['threshold']),
                                                   state(row['n']), action(row['action'], in_module))
    if family == 'module_flag':
        return '{0x%08Xu, %d, 0x%08Xu, %du, %d}' % (a, section, in_module(hex_address(row['word'])),
                                                   integer(row['value'], -0x80000000, 0xFFFFFFFF) & 0xFFFFFFFF,
                                                   state(row['n']))
    if family == 'scene_flag_gate':
        # fade: - or DURATION MODE (a black fade under the event task)
        fade = row['fade'].split()
        if fade == ['-']:
            fade_literal = 'false, 0u, 0u'
        elif len(fade) == 2:
            fade_literal = 'true, %du, %du' % (integer(fade[0], 0, 0xFFFF), integer(fade[1], 0, 0xFF))
        else:
            raise RowError('fade is - or DURATION MODE, not %r' % row['fade'])
        return '{0x%08Xu, %d, %s, %s}' % (a, state(row['n']), 'true' if yes_no(row['unblocks_input']) else 'false',
                                         fade_literal)
    if family == 'motion_sequence_step':
        return '{0x%08Xu, %du, %d}' % (a, integer(row['slot'], 0, 9), state(row['n']))
    if family == 'bank_load':
        # loads: BANK:RECORD or BANK:RECORD:counted, comma-separated; RECORD written
        # @0x... is formed from section 285's entry (a record of its data)
        loads = []
        for item in row['loads'].split(','):
            parts = item.split(':')
            if len(parts) not in (2, 3) or (len(parts) == 3 and parts[2] != 'counted'):
                raise RowError('%r is no load (BANK:RECORD[:counted])' % item)
            owned = parts[1].startswith('@')
            loads.append('{%du, 0x%08Xu, %s, %s}' % (integer(parts[0], 0, 0xFFFF), hex_address(parts[1].lstrip('@')),
                                                    'true' if len(parts) == 3 else 'false', 'true' if owned else 'false'))
        if not 1 <= len(loads) <= 4:
            raise RowError('a bank-load step loads one to four banks')
        return '{0x%08Xu, {%s}, %du, %d}' % (a, ', '.join(loads), len(loads), state(row['n']))
    if family == 'actor_step':
        calls = [actor_call(c.strip()) for c in row['calls'].split(';')]
        if not 1 <= len(calls) <= 4:
            raise RowError('an actor step makes one to four calls')
        return '{0x%08Xu, {%s}, %du, %d}' % (a, ', '.join(calls), len(calls), state(row['n']))
    if family == 'actor_gate':
        if row['passes_on'] not in ('nonzero', 'zero'):
            raise RowError('passes_on is nonzero or zero, not %r' % row['passes_on'])
        arguments = row['arguments'].split()
        if arguments == ['-']:
            a0 = a1 = 0
        elif len(arguments) == 2:
            a0, a1 = unsigned_word(arguments[0]), integer(arguments[1], 0, 0xFFFF)
        else:
            raise RowError('arguments are - or MOTION VALUE, not %r' % row['arguments'])
        return '{0x%08Xu, 0x%08Xu, %s, %s, 0x%08Xu, %du, %d, %s}' % (
            a, call_target(row['test']), 'true' if row['passes_on'] == 'zero' else 'false',
            'false' if arguments == ['-'] else 'true', a0, a1, state(row['n']), actor_call(row['action']))
    if family == 'shot_setup':
        return '{0x%08Xu, %d, {%s}, {%s}, %s, %d}' % (
            a, section, ', '.join(float_sources(row['eye'], 3, in_module)),
            ', '.join(float_sources(row['target'], 3, in_module)),
            'true' if yes_no(row['shot_timer']) else 'false', state(row['n']))
    if family == 'shot_interpolation':
        times = float_sources(row['times'], 2, in_module)
        parts = ['{%s}' % ', '.join(float_sources(row[c], 3, in_module))
                 for c in ('eye_start', 'eye_end', 'target_start', 'target_end')]
        return '{0x%08Xu, %d, %s, %s, %s, %d}' % (a, section, times[0], times[1], ', '.join(parts), state(row['n']))
    if family == 'light_set':
        count = integer(row['count'], 0, 5)
        lights = [l.split() for l in row['lights'].split(';')] if row['lights'] != '-' else []
        if len(lights) != count or any(len(l) != 6 for l in lights):
            raise RowError('lights: %d groups of R G B X Y Z expected' % count)
        groups = ['{{%s}, {%s}}' % (', '.join('%du' % integer(c, 0, 255) for c in l[:3]),
                                    ', '.join('%d' % integer(d, -128, 127) for d in l[3:])) for l in lights]
        ambient = row['ambient'].split()
        if len(ambient) != 3:
            raise RowError('ambient: R G B expected')
        return '{0x%08Xu, %du, {%s}, {%s}, %d}' % (a, count, ', '.join(groups),
                                                   ', '.join('%du' % integer(c, 0, 255) for c in ambient),
                                                   state(row['n']))
    if family == 'motion_sequence_gate':
        def motion(text):
            w = text.split()
            if len(w) != 5:
                raise RowError('%r: TEST MOTION P1 P2 SPEED expected' % text)
            return '{0x%08Xu, 0x%08Xu, %du, %du, %s}' % (call_target(w[0]), unsigned_word(w[1]),
                                                        integer(w[2], 0, 0xFFFF), integer(w[3], 0, 0xFFFF),
                                                        single(w[4]))
        return '{0x%08Xu, %du, %s, %s, %d}' % (a, integer(row['slot'], 0, 9), motion(row['first']),
                                               motion(row['second']), state(row['n']))
    if family == 'placement':
        if row['kind'] not in ('gate', 'step'):
            raise RowError('kind is gate or step, not %r' % row['kind'])
        position = row['position'].split()
        if len(position) != 3:
            raise RowError('position: X Y Z (- for a field not written) expected')
        fields = sum(1 << i for i, p in enumerate(position) if p != '-')
        if row['yaw'] != '-':
            fields |= 8
        yaw = integer(row['yaw'], -0x8000, 0xFFFF) if row['yaw'] != '-' else 0
        return '{0x%08Xu, %du, %s, {%s}, %d, 0x%Xu, %s, %d}' % (
            a, integer(row['task'], 0, 31), 'true' if row['kind'] == 'gate' else 'false',
            ', '.join(single(p) if p != '-' else '0.0f' for p in position), yaw, fields,
            actor_call(row['motion']), state(row['n']))
    raise RowError('unknown family %s' % family)


def family_module(name):
    """The family module `name` of the folder being read: a family that reads
    some of its cells as another family does calls that family's readers."""
    module = _FAMILY_MODULES.get(name)
    if module is None:
        raise RowError('no family module %s beside this one' % name)
    return module


def load_families(folder):
    """The family modules of FOLDER, by family name."""
    found = {}
    for path in sorted(glob.glob(os.path.join(folder, '*.py'))):
        family = os.path.splitext(os.path.basename(path))[0]
        if family in FAMILIES:
            raise RowError('%s: %s is a built-in family' % (path, family))
        spec = importlib.util.spec_from_file_location('event_family_' + family, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        missing = [name for name in PLUGIN_NAMES if not hasattr(module, name)]
        if missing:
            raise RowError('%s: defines no %s' % (path, ', '.join(missing)))
        if not module.COLUMNS or module.COLUMNS[0] != 'address':
            raise RowError("%s: COLUMNS must start with 'address'" % path)
        found[family] = module
    _FAMILY_MODULES.clear()
    _FAMILY_MODULES.update(found)
    return found


def read_sections(manifests):
    sections = {}
    _, rows = read_rows(os.path.join(manifests, 'sections.tsv'))
    for _, r in rows:
        if r['section'].isdigit() and r['rom'] != '-':
            sections[int(r['section'])] = (int(r['rom'], 16), int(r['ram'], 16), int(r['size'], 16))
    return sections


def read_manifest(manifests, number):
    _, rows = read_rows(os.path.join(manifests, 'section_%03d.tsv' % number))
    return sorted(int(r['address'], 16) for _, r in rows)


def table_dirs(sections_root):
    found = []
    for path in sorted(glob.glob(os.path.join(sections_root, 'section_*', 'handlers'))):
        m = TABLE_DIR_RE.search(os.path.dirname(path))
        if m:
            tables = sorted(f for f in glob.glob(os.path.join(path, '*.tsv'))
                            if os.path.basename(f) not in NOT_FAMILY_TABLES)
            if tables:
                found.append((int(m.group(1)), path, tables))
    return found


def outputs(sections_root, out):
    paths = []
    for number, _, tables in table_dirs(sections_root):
        paths.append(os.path.join(out, 'include', 'velquora', 'event_overlay', 'section_%03d_rows.h' % number))
        for table in tables:
            family = os.path.splitext(os.path.basename(table))[0]
            paths.append(os.path.join(out, 'event_overlay', 'section_%03d_%s.cpp' % (number, family)))
    return paths


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    gen_sections.write_if_changed(path, text)


def generate_section(number, handlers_dir, tables, sections, manifests, out, plugins):
    if number not in sections:
        raise RowError('section %d has no row with a ROM offset in sections.tsv' % number)
    rom, ram, size = sections[number]
    listed = read_manifest(manifests, number)
    listed_set = set(listed)

    variables = []
    variables_path = os.path.join(handlers_dir, 'variables.tsv')
    if os.path.exists(variables_path):
        _, ranges = read_rows(variables_path)
        for line, r in ranges:
            first, last = hex_address(r['first']), hex_address(r['last'])
            if not ram + size <= first <= last:
                raise RowError('variables.tsv:%d: 0x%08X..0x%08X is not past the image of section %d (0x%08X)'
                               % (line, first, last, number, ram + size))
            variables.append((first, last))

    def in_module(address):
        if not ram <= address < ram + size and not any(first <= address <= last for first, last in variables):
            raise RowError('0x%08X lies outside section %d (0x%08X..0x%08X)' % (address, number, ram, ram + size))
        return address

    definitions = {}  # address -> where

    def define(address, where):
        if address in definitions:
            raise RowError('0x%08X is defined twice: %s and %s' % (address, definitions[address], where))
        definitions[address] = where

    section_dir = os.path.dirname(handlers_dir)
    # A section holding several subsystems keeps its hand-written handlers in
    # a subfolder per subsystem.
    for source in sorted(glob.glob(os.path.join(section_dir, '**', '*.cpp'), recursive=True)):
        with open(source, encoding='utf-8') as f:
            for m in DEF_RE.finditer(f.read()):
                define(int(m.group(1), 16), os.path.relpath(source, os.path.dirname(section_dir)))

    per_family = []
    for table in tables:
        family = os.path.splitext(os.path.basename(table))[0]
        plugin = plugins.get(family)
        if plugin:
            columns, struct_name, routine = plugin.COLUMNS, plugin.ROW, plugin.ROUTINE
        elif family in FAMILIES:
            columns, struct_name, routine = FAMILIES[family]
        else:
            raise RowError('%s: no family %s (known: %s)' % (table, family,
                                                           ', '.join(sorted(list(FAMILIES) + list(plugins)))))
        header, rows = read_rows(table)
        if header != columns:
            raise RowError('%s: the columns are %s, not %s' % (table, header, columns))
        members = []
        for line, row in rows:
            where = '%s:%d' % (os.path.basename(table), line)
            try:
                address = hex_address(row['address'])
                if address not in listed_set:
                    raise RowError('0x%08X is not a listed function of section %d' % (address, number))
                define(address, where)
                _row[0] = (number, address, family)
                if plugin:
                    literal = plugin.literal(row, number, in_module, sys.modules[__name__])
                else:
                    literal = row_literal(family, row, number, in_module)
                members.append((address, literal))
            except RowError as e:
                raise RowError('%s: %s' % (where, e))
        members.sort()
        per_family.append((family, struct_name, routine, members))

    coverage = os.path.join(handlers_dir, 'coverage.tsv')
    if os.path.exists(coverage):
        _, ranges = read_rows(coverage)
        for line, r in ranges:
            first, last = hex_address(r['first']), hex_address(r['last'])
            for address in listed:
                if first <= address <= last and address not in definitions:
                    raise RowError('coverage.tsv:%d: 0x%08X of section %d is defined by no row and no source'
                                   % (line, address, number))

    ns = 'section_%d' % number
    header = ['// Generated by translated/tools/gen_event_families.py from translated/section_%03d/handlers;'
              % number, '// do not edit.', '#pragma once', '', '#include "velquora/event_overlay/families.h"']
    header += sorted({'#include "%s"' % plugins[f].HEADER for f, _, _, _ in per_family if f in plugins})
    header += ['', 'namespace velquora::event_overlay::%s {' % ns, 'namespace eo = velquora::event_overlay;']
    for family, struct_name, _, members in per_family:
        header.append('inline constexpr eo::%s %s[] = {' % (struct_name, family))
        header += ['    %s,' % literal for _, literal in members]
        header.append('};')
    header += ['}  // namespace velquora::event_overlay::%s' % ns, '']
    write_if_changed(os.path.join(out, 'include', 'velquora', 'event_overlay', 'section_%03d_rows.h' % number),
                     '\n'.join(header))

    for family, _, routine, members in per_family:
        lines = ['// Generated by translated/tools/gen_event_families.py from '
                 'translated/section_%03d/handlers/%s.tsv;' % (number, family), '// do not edit.',
                 '#include "velquora/event_overlay/section_%03d_rows.h"' % number, '#include "zephr/func.h"', '',
                 'namespace rows = velquora::event_overlay::%s;' % ns, '']
        for i, (address, _) in enumerate(members):
            symbol = 'func_%08X_%06X' % (address, address - ram + rom)
            argument = 'rows::%s[%d].result' % (family, i) if family == 'constant' else 'rows::%s[%d]' % (family, i)
            lines.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx) {' % symbol)
            lines.append('    velquora::event_overlay::%s(rdram, ctx, %s);' % (routine, argument))
            lines.append('}')
        lines.append('')
        write_if_changed(os.path.join(out, 'event_overlay', 'section_%03d_%s.cpp' % (number, family)),
                         '\n'.join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--manifests')
    parser.add_argument('--sections-root', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--families', default=FAMILY_DIR, help='the folder of the family modules')
    parser.add_argument('--stamp')
    parser.add_argument('--list-outputs', action='store_true')
    args = parser.parse_args()
    if args.list_outputs:
        print(';'.join(outputs(args.sections_root, args.out)))
        return
    try:
        sections = read_sections(args.manifests)
        plugins = load_families(args.families)
        for number, handlers_dir, tables in table_dirs(args.sections_root):
            generate_section(number, handlers_dir, tables, sections, args.manifests, args.out, plugins)
    except RowError as e:
        sys.exit('gen_event_families: %s' % e)
    lines = ['section\trow\tcell\ttarget']
    lines += ['%d\t0x%08X\t%s\t0x%08X' % t for t in sorted(set(CALL_TARGETS))]
    write_if_changed(os.path.join(args.out, 'event_overlay', 'call_targets.tsv'), '\n'.join(lines) + '\n')
    if args.stamp:
        with open(args.stamp, 'w', encoding='utf-8') as f:
            f.write('')


if __name__ == '__main__':
    main()
