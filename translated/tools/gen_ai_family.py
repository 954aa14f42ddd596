#!/usr/bin/env python3
"""Generates the members of the AI modules' families from their row tables.

The row tables in translated/ai_family/rows (one per shape) are the single
source of the members: each row becomes one constant row of
translated/include/velquora/ai_family_rows.h (which the family harness and
the oracles also read) and its own registered function func_ADDR_ROM in
translated/section_NNN/ai_family_members.cpp, calling the shared routine of
its shape (velquora/ai_family.h) with that row. A file is rewritten only when
its content changes.

Checks (any failure ends with status 1 and names the row):
  - a row's address is listed in its section's manifest;
  - no (section, address) is generated twice, nor also written by hand in
    the section's folder;
  - a module has at most one row of each table.

  gen_ai_family.py            write what changed
  gen_ai_family.py --check    write nothing; status 1 when a file is stale
  --root DIR                  work on the tree at DIR instead of this one
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the import below would leave a cache in the source tree
from row_tables import RowError, read_rows, write_generated  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATED_NAME = 'ai_family_members.cpp'


def set_root(root):
    global ROOT, ROWS, MANIFESTS, ROW_HEADER
    ROOT = root
    ROWS = os.path.join(ROOT, 'translated', 'ai_family', 'rows')
    MANIFESTS = os.path.join(ROOT, 'translated', 'manifests')
    ROW_HEADER = os.path.join(ROOT, 'translated', 'include', 'velquora', 'ai_family_rows.h')


set_root(ROOT)

ENTRY_ADDRESS = 0x8038CFC0
ENTRY_SHAPES = {'standard', 'heading', 'model_flag_turn', 'clear_after_block', 'clear_a0', 'wait_98'}
MOVE_ACTIONS = {'kind0', 'kind1', 'kind2', 'default_action', 'set_kind_1', 'opponent_stats'}
MOVE_SHAPES = {'call': 1, 'gauge': 2, 'step': 4, 'gauge_far': 1, 'near': 1, 'roll': 0}
DISTANCE_SHAPES = ('gauge_far', 'near')
MAX_PRESETS = 2  # velquora::ai_family::max_presets




def read_table(name):
    path = os.path.join(ROWS, name)
    _, rows = read_rows(path, name)
    return [('%s:%d' % (name, number), row) for number, row in rows]


def read_sections():
    sections = {}
    with open(os.path.join(MANIFESTS, 'sections.tsv'), encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if fields[0].isdigit() and fields[1] != '-':
                sections[int(fields[0])] = (int(fields[1], 16), int(fields[2], 16))
    return sections


def read_manifest(section):
    names = {}
    path = os.path.join(MANIFESTS, f'section_{section:03d}.tsv')
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if fields[0].startswith('0x'):
                names[int(fields[0], 16)] = fields[2]
    return names


def hand_written(section):
    """Addresses defined by the section folder's own (not generated) sources."""
    folder = os.path.join(ROOT, 'translated', f'section_{section:03d}')
    found = set()
    if not os.path.isdir(folder):
        return found
    for name in os.listdir(folder):
        if name == GENERATED_NAME or not name.endswith('.cpp'):
            continue
        with open(os.path.join(folder, name), encoding='utf-8') as f:
            for m in re.finditer(r'ZEPHR_FUNC\s+void\s+func_([0-9A-F]{8})_', f.read()):
                found.add(int(m.group(1), 16))
    return found


def presets(text, where):
    if text == '-':
        return []
    items = []
    for item in text.split(';'):
        m = re.fullmatch(r'u(8|16)\+(0x[0-9A-Fa-f]+)=(\d+)', item)
        if not m:
            raise RowError(f'{where}: bad preset {item!r}')
        items.append(f'{{{1 if m.group(1) == "8" else 2}, {m.group(2)}, {m.group(3)}}}')
    if len(items) > MAX_PRESETS:
        raise RowError(f'{where}: at most {MAX_PRESETS} presets on either side of the chooser')
    return items


def move_actions(params, count, where):
    actions = params.split(',') if count else []
    if len(actions) != count or any(a not in MOVE_ACTIONS for a in actions):
        raise RowError(f'{where}: {count} move actions expected, got {params!r}')
    return [f'MoveAction::{a}' for a in actions]


class Members:
    """The generated members, by section, with their rows by table."""

    def __init__(self, sections):
        self.sections = sections
        self.by_section = {}
        self.seen = {}
        self.rows = {'entries': [], 'decision_starts': [], 'move_kinds': []}
        self.names = {}

    def add(self, where, section, address, comment, table, kind, name, fields, routine):
        if section not in self.sections:
            raise RowError(f'{where}: section {section} has no ROM offset')
        key = (section, address)
        if key in self.seen:
            raise RowError(f'{where}: section {section} 0x{address:08X} also generated by {self.seen[key]}')
        if name in self.names:
            raise RowError(f'{where}: module {section} has a second row of {table} (the first: {self.names[name]})')
        self.seen[key] = where
        self.names[name] = where
        rom, ram = self.sections[section]
        manifest = read_manifest(section)
        if address not in manifest:
            raise RowError(f'{where}: 0x{address:08X} is not listed in section_{section:03d}.tsv')
        if address in hand_written(section):
            raise RowError(f'{where}: 0x{address:08X} of section {section} is also written by hand')
        self.rows[table].append((kind, name, fields))
        symbol = f'func_{address:08X}_{address - ram + rom:06X}'
        self.by_section.setdefault(section, []).append(
            (address, f'// {manifest[address]}: {comment}\n'
                      f'ZEPHR_FUNC void {symbol}(uint8_t* rdram, zephr_context* ctx) {{\n'
                      f'    {routine}(rdram, ctx, rows::{name});\n}}\n'))


def build(members):
    for where, row in read_table('entries.tsv'):
        section, shape = int(row['section']), row['shape']
        if shape not in ENTRY_SHAPES:
            raise RowError(f'{where}: unknown entry shape {shape!r}')
        param = '0x0u' if row['param'] == '-' else f'0x{int(row["param"], 0):X}u'
        fields = (f'.section = {section}, .shape = EntryShape::{shape}, '
                  f'.main_handler = 0x{int(row["main_handler"], 16):08X}u, .param = {param}')
        members.add(where, section, ENTRY_ADDRESS, f'the {shape} entry.', 'entries', 'EntryRow',
                    f'module{section}_entry', fields, 'entry')

    for where, row in read_table('decision_starts.tsv'):
        section, address = int(row['section']), int(row['address'], 16)
        if row['clear'] not in ('reset', 'clear'):
            raise RowError(f'{where}: clear must be reset or clear')
        before, after = presets(row['before'], where), presets(row['after'], where)
        fields = (f'.section = {section}, .address = 0x{address:08X}u, .clear = StartClear::{row["clear"]}, '
                  f'.before = {{{", ".join(before)}}}, .before_count = {len(before)}u, '
                  f'.after = {{{", ".join(after)}}}, .after_count = {len(after)}u, '
                  f'.chooser = 0x{int(row["chooser"], 16):08X}u, .follow_up = 0x{int(row["follow_up"], 16):08X}u')
        members.add(where, section, address, f'decision start ({row["clear"]}).', 'decision_starts',
                    'DecisionStartRow', f'module{section}_decision_start', fields, 'decision_start')

    for where, row in read_table('move_kinds.tsv'):
        section, address, shape = int(row['section']), int(row['address'], 16), row['shape']
        if shape not in MOVE_SHAPES:
            raise RowError(f'{where}: unknown move-kind shape {shape!r}')
        distance = '0.0'
        actions = []
        if shape in DISTANCE_SHAPES:
            if not re.fullmatch(r'\d+\.\d+', row['params']):
                raise RowError(f'{where}: {shape} needs a distance like 13.0')
            distance = row['params']
        else:
            actions = move_actions(row['params'], MOVE_SHAPES[shape], where)
        fields = (f'.section = {section}, .address = 0x{address:08X}u, .shape = MoveShape::{shape}, '
                  f'.actions = {{{", ".join(actions)}}}, .action_count = {len(actions)}u, .distance = {distance}')
        members.add(where, section, address, f'move kind, {shape} shape.', 'move_kinds', 'MoveKindRow',
                    f'module{section}_move_kind', fields, 'move_kind')


def member_source(section, functions):
    body = '\n'.join(text for _, text in sorted(functions))
    return ('// Generated by translated/tools/gen_ai_family.py from translated/ai_family/rows: do not edit.\n'
            f'// The AI family members of module section {section}, each running its row with the routine of its shape.\n'
            '#include <cstdint>\n\n'
            '#include "velquora/ai_family.h"\n'
            '#include "velquora/ai_family_rows.h"\n'
            f'#include "velquora/section_{section:03d}.h"\n'
            '#include "zephr/func.h"\n\n'
            'using namespace velquora::ai_family;\n\n' + body)


def rows_source(rows):
    def table(name, kind, items):
        text = ''.join(f'inline constexpr {kind} {n} = {kind}{{{f}}};\n' for _, n, f in items)
        return (text + f'// Every {kind} of the modules.\n'
                f'inline constexpr {kind} {name}[] = {{{", ".join(n for _, n, _ in items)}}};\n')
    return ('// Generated by translated/tools/gen_ai_family.py from translated/ai_family/rows: do not edit.\n'
            '// The rows of the AI modules\' families, one per member: the members run them, the family\n'
            '// harness and the oracles read them.\n'
            '#pragma once\n\n'
            '#include "velquora/ai_family.h"\n\n'
            'namespace velquora::ai_family::rows {\n\n'
            + table('entries', 'EntryRow', rows['entries']) + '\n'
            + table('decision_starts', 'DecisionStartRow', rows['decision_starts']) + '\n'
            + table('move_kinds', 'MoveKindRow', rows['move_kinds']) + '\n'
            '}  // namespace velquora::ai_family::rows\n')


def outputs(members):
    files = {}
    for section, functions in members.by_section.items():
        path = os.path.join(ROOT, 'translated', f'section_{section:03d}', GENERATED_NAME)
        files[path] = member_source(section, functions)
    files[ROW_HEADER] = rows_source(members.rows)
    return files


def stale_generated(files):
    """Generated member files of sections that no longer have rows."""
    stale = []
    folder = os.path.join(ROOT, 'translated')
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name, GENERATED_NAME)
        if name.startswith('section_') and os.path.exists(path) and path not in files:
            stale.append(path)
    return stale


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--check', action='store_true', help='write nothing; fail when a file is stale')
    parser.add_argument('--root', help='the source tree (default: the one holding this script)')
    options = parser.parse_args()
    if options.root:
        set_root(os.path.abspath(options.root))
    try:
        members = Members(read_sections())
        build(members)
    except (RowError, OSError) as error:
        print(f'gen_ai_family: {error}', file=sys.stderr)
        return 1
    files = outputs(members)
    return write_generated(files, stale_generated(files), options.check, 'gen_ai_family', ROOT)


if __name__ == '__main__':
    sys.exit(main())
