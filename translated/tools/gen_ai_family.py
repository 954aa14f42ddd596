#!/usr/bin/env python3
"""Generates the members of the AI modules' families from their row tables.

The row tables in translated/ai_family/rows (one per shape) are the single
source of the members: each row becomes its own registered function
func_ADDR_ROM in translated/section_NNN/ai_family_members.cpp, calling the
shared routine of its shape (velquora/ai_family.h) with the row's values, and
one row of the family harness's table (tests/translated/ai_family/
ai_family_rows.h). A file is rewritten only when its content changes.

Checks (any failure ends with status 1 and names the row):
  - a row's address is listed in its section's manifest;
  - no (section, address) is generated twice, nor also written by hand in
    the section's folder.

  gen_ai_family.py            write what changed
  gen_ai_family.py --check    write nothing; status 1 when a file is stale
  --root DIR                  work on the tree at DIR instead of this one
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATED_NAME = 'ai_family_members.cpp'


def set_root(root):
    global ROOT, ROWS, MANIFESTS, HARNESS_ROWS
    ROOT = root
    ROWS = os.path.join(ROOT, 'translated', 'ai_family', 'rows')
    MANIFESTS = os.path.join(ROOT, 'translated', 'manifests')
    HARNESS_ROWS = os.path.join(ROOT, 'tests', 'translated', 'ai_family', 'ai_family_rows.h')


set_root(ROOT)

ENTRY_ADDRESS = 0x8038CFC0
ENTRY_SHAPES = {'standard', 'heading', 'model_flag_turn', 'clear_after_block', 'clear_a0', 'wait_98'}
MOVE_ACTIONS = {'kind0', 'kind1', 'kind2', 'default_action', 'set_kind_1', 'opponent_stats'}
MOVE_SHAPES = {'call': 1, 'gauge': 2, 'step': 4, 'gauge_far': 1, 'near': 1, 'roll': 0}
DISTANCE_SHAPES = ('gauge_far', 'near')


class RowError(Exception):
    pass


def read_table(name):
    path = os.path.join(ROWS, name)
    rows = []
    header = None
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            fields = line.split('\t')
            if header is None:
                header = fields
                continue
            if len(fields) != len(header):
                raise RowError(f'{name}:{number}: {len(fields)} fields, {len(header)} expected')
            rows.append((f'{name}:{number}', dict(zip(header, fields))))
    return rows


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
        return '{}'
    items = []
    for item in text.split(';'):
        m = re.fullmatch(r'u(8|16)\+(0x[0-9A-Fa-f]+)=(\d+)', item)
        if not m:
            raise RowError(f'{where}: bad preset {item!r}')
        items.append(f'{{{1 if m.group(1) == "8" else 2}, {m.group(2)}, {m.group(3)}}}')
    return '{' + ', '.join(items) + '}'


def move_actions(params, count, where):
    actions = params.split(',') if count else []
    if len(actions) != count or any(a not in MOVE_ACTIONS for a in actions):
        raise RowError(f'{where}: {count} move actions expected, got {params!r}')
    return ', '.join(f'MoveAction::{a}' for a in actions)


class Members:
    """The generated members, by section, with the harness rows."""

    def __init__(self, sections):
        self.sections = sections
        self.by_section = {}
        self.seen = {}
        self.harness = {'entries': [], 'decision_starts': [], 'move_kinds': []}

    def add(self, where, section, address, comment, body):
        if section not in self.sections:
            raise RowError(f'{where}: section {section} has no ROM offset')
        key = (section, address)
        if key in self.seen:
            raise RowError(f'{where}: section {section} 0x{address:08X} also generated by {self.seen[key]}')
        self.seen[key] = where
        rom, ram = self.sections[section]
        manifest = read_manifest(section)
        if address not in manifest:
            raise RowError(f'{where}: 0x{address:08X} is not listed in section_{section:03d}.tsv')
        if address in hand_written(section):
            raise RowError(f'{where}: 0x{address:08X} of section {section} is also written by hand')
        symbol = f'func_{address:08X}_{address - ram + rom:06X}'
        self.by_section.setdefault(section, []).append(
            (address, f'// {manifest[address]}: {comment}\n'
                      f'ZEPHR_FUNC void {symbol}(uint8_t* rdram, zephr_context* ctx) {{\n    {body};\n}}\n'))


def build(members):
    for where, row in read_table('entries.tsv'):
        section, shape = int(row['section']), row['shape']
        if shape not in ENTRY_SHAPES:
            raise RowError(f'{where}: unknown entry shape {shape!r}')
        param = '0' if row['param'] == '-' else row['param']
        members.add(where, section, ENTRY_ADDRESS, f'the {shape} entry.',
                    f'entry(rdram, ctx, EntryShape::{shape}, {row["main_handler"]}, {param})')
        members.harness['entries'].append(f'{{{section}, EntryShape::{shape}, {row["main_handler"]}, {param}}}')

    for where, row in read_table('decision_starts.tsv'):
        section, address = int(row['section']), int(row['address'], 16)
        if row['clear'] not in ('reset', 'clear'):
            raise RowError(f'{where}: clear must be reset or clear')
        before, after = presets(row['before'], where), presets(row['after'], where)
        args = (f'StartClear::{row["clear"]}, {before}, {after}, {row["chooser"]}, {row["follow_up"]}')
        members.add(where, section, address, f'decision start ({row["clear"]}).',
                    f'decision_start(rdram, ctx, {args})')
        members.harness['decision_starts'].append(f'{{{section}, 0x{address:08X}, {args}}}')

    for where, row in read_table('move_kinds.tsv'):
        section, address, shape = int(row['section']), int(row['address'], 16), row['shape']
        if shape not in MOVE_SHAPES:
            raise RowError(f'{where}: unknown move-kind shape {shape!r}')
        if shape in DISTANCE_SHAPES:
            if not re.fullmatch(r'\d+\.\d+', row['params']):
                raise RowError(f'{where}: {shape} needs a distance like 13.0')
            args = row['params']
        else:
            args = move_actions(row['params'], MOVE_SHAPES[shape], where)
        call = f'move_kind_{shape}(rdram, ctx{", " + args if args else ""})'
        members.add(where, section, address, f'move kind, {shape} shape.', call)
        actions = '' if shape in DISTANCE_SHAPES else args
        far = args if shape in DISTANCE_SHAPES else '0.0'
        members.harness['move_kinds'].append(f'{{{section}, 0x{address:08X}, MoveShape::{shape}, {{{actions}}}, {far}}}')


def member_source(section, functions):
    body = '\n'.join(text for _, text in sorted(functions))
    return ('// Generated by translated/tools/gen_ai_family.py from translated/ai_family/rows: do not edit.\n'
            f'// The AI family members of module section {section}, each calling the routine of its shape.\n'
            '#include <cstdint>\n\n'
            '#include "velquora/ai_family.h"\n'
            f'#include "velquora/section_{section:03d}.h"\n'
            '#include "zephr/func.h"\n\n'
            'using namespace velquora::ai_family;\n\n' + body)


def harness_source(harness):
    def table(name, kind, rows):
        return f'inline const {kind} {name}[] = {{\n' + ''.join(f'    {r},\n' for r in rows) + '};\n'
    return ('// Generated by translated/tools/gen_ai_family.py from translated/ai_family/rows: do not edit.\n'
            '// The rows of the AI families for the family harness, one per generated member.\n'
            '#pragma once\n\n'
            '#include "ai_family_harness.h"\n\n'
            'namespace ai_family_test {\n\n'
            'using namespace velquora::ai_family;\n\n'
            + table('entry_rows', 'EntryRow', harness['entries']) + '\n'
            + table('decision_start_rows', 'DecisionStartRow', harness['decision_starts']) + '\n'
            + table('move_kind_rows', 'MoveKindRow', harness['move_kinds']) + '\n'
            '}  // namespace ai_family_test\n')


def outputs(members):
    files = {}
    for section, functions in members.by_section.items():
        path = os.path.join(ROOT, 'translated', f'section_{section:03d}', GENERATED_NAME)
        files[path] = member_source(section, functions)
    files[HARNESS_ROWS] = harness_source(members.harness)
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
    changed = []
    for path, text in sorted(files.items()):
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old != text:
            changed.append(path)
            if not options.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path + '.tmp', 'w', encoding='utf-8') as f:
                    f.write(text)
                os.replace(path + '.tmp', path)
    removed = stale_generated(files)
    if not options.check:
        for path in removed:
            os.remove(path)
    if options.check and (changed or removed):
        for path in changed + removed:
            print(f'gen_ai_family: {os.path.relpath(path, ROOT)} is out of date', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
