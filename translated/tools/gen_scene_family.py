#!/usr/bin/env python3
"""Generates the members of the scene modules' shared families from their row tables.

The row tables in translated/scene_family/rows are the single source of the
members: light_column.tsv, glow_actor.tsv and typed_actor.tsv, one row per
module's copy of the family. A row names its section and the common prefix of
its states' manifest names (scene41_light_column: scene41_light_column_load,
_setup, ...); every state becomes its own registered function func_ADDR_ROM in
translated/section_NNN/scene_family_members.cpp calling the family routine of
its role (velquora/scene_family/families.h) with the row, and the rows are
written as constants (translated/include/velquora/scene_family/family_rows.h)
for the members and the family harness. A file is rewritten only when its
content changes.

Checks (any failure ends with status 1 and names the row):
  - the section has a ROM offset and its manifest lists every state the row needs;
  - no (section, address) is generated twice, nor also written by hand in
    the section's folder;
  - a module datum a row names (f32@, f64@, display blocks) lies in the section's image;
  - every cell parses.

  gen_scene_family.py            write what changed
  gen_scene_family.py --check    write nothing; status 1 when a file is stale
  --root DIR                     work on the tree at DIR instead of this one
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the import below would leave a cache in the source tree
from row_tables import RowError, read_rows, write_generated  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATED_NAME = 'scene_family_members.cpp'

COLUMN_ROLES = ['load', 'setup', 'fade_in', 'grow', 'widen', 'rings', 'fade_out']
COLUMN_VALUES = ['x', 'z', 'column_y', 'ring_base', 'scale_a', 'scale_b', 'scale_c', 'stretch', 'widening',
                 'ring_top', 'ring_restart']
COLUMN_DISPLAYS = ['ring_display', 'column_display', 'flash_display']
GLOW_ROLES = ['load', 'create', 'setup', 'wait_first', 'grow', 'wait_second', 'shrink']
TYPED_ROLES = ['load', 'create']


def paths(root):
    return {
        'rows': os.path.join(root, 'translated', 'scene_family', 'rows'),
        'manifests': os.path.join(root, 'translated', 'manifests'),
        'translated': os.path.join(root, 'translated'),
        'header': os.path.join(root, 'translated', 'include', 'velquora', 'scene_family', 'family_rows.h'),
    }


def read_sections(manifests):
    sections = {}
    with open(os.path.join(manifests, 'sections.tsv'), encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if fields[0].isdigit() and fields[1] != '-':
                sections[int(fields[0])] = (int(fields[1], 16), int(fields[2], 16), int(fields[3], 16))
    return sections


def read_manifest(manifests, section):
    by_name = {}
    with open(os.path.join(manifests, f'section_{section:03d}.tsv'), encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if fields[0].startswith('0x'):
                by_name[fields[2]] = int(fields[0], 16)
    return by_name


def hand_written(translated, section):
    folder = os.path.join(translated, f'section_{section:03d}')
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


def hexaddress(text, where):
    if not re.fullmatch(r'0x[0-9A-F]{8}', text):
        raise RowError(f'{where}: {text!r} is not an address (0x and eight upper-case hex digits)')
    return int(text, 16)


def number(text, where, low, high):
    if not re.fullmatch(r'[0-9]+', text) or not low <= int(text) <= high:
        raise RowError(f'{where}: {text!r} is not a number in {low}..{high}')
    return int(text)


class Family:
    """The rows of one family table and what they generate."""

    def __init__(self, tree, sections):
        self.tree = tree
        self.sections = sections
        self.seen = {}
        self.by_section = {}
        self.rows = {'light_column': [], 'glow_actor': [], 'typed_actor': []}
        self.manifests = {}

    def section(self, text, where):
        section = number(text, where, 1, 999)
        if section not in self.sections:
            raise RowError(f'{where}: section {section} has no ROM offset')
        if section not in self.manifests:
            self.manifests[section] = read_manifest(self.tree['manifests'], section)
        return section

    def datum(self, section, address, where):
        _, ram, size = self.sections[section]
        if not ram <= address < ram + size:
            raise RowError(f'{where}: 0x{address:08X} is outside section {section}\'s image')
        return address

    def value(self, section, text, where):
        m = re.fullmatch(r'(f32|f64)@(0x[0-9A-F]{8})', text)
        if m:
            address = self.datum(section, int(m.group(2), 16), where)
            return f'{{Value::Kind::{m.group(1)}_at, 0.0, 0x{address:08X}u}}'
        if not re.fullmatch(r'-?[0-9]+\.[0-9]+', text):
            raise RowError(f'{where}: {text!r} is not a value (f32@ADDRESS, f64@ADDRESS or a constant like 3.0)')
        return f'{{Value::Kind::constant, {text}, 0u}}'

    def display(self, section, text, where):
        return f'0x{self.datum(section, hexaddress(text, where), where):08X}u'

    def state(self, section, name, where):
        manifest = self.manifests[section]
        if name not in manifest:
            raise RowError(f'{where}: {name} is not listed in section_{section:03d}.tsv')
        return manifest[name]

    def member(self, where, section, name, address, routine, row_name):
        key = (section, address)
        if key in self.seen:
            raise RowError(f'{where}: section {section} 0x{address:08X} also generated by {self.seen[key]}')
        self.seen[key] = where
        if address in hand_written(self.tree['translated'], section):
            raise RowError(f'{where}: 0x{address:08X} of section {section} is also written by hand')
        rom, ram, _ = self.sections[section]
        symbol = f'func_{address:08X}_{address - ram + rom:06X}'
        self.by_section.setdefault(section, []).append(
            (address, f'// {name}\nZEPHR_FUNC void {symbol}(uint8_t* rdram, zephr_context* ctx) {{\n'
                      f'    {routine}(rdram, ctx, rows::{row_name});\n}}\n'))

    def states(self, where, section, prefix, roles, family):
        found = {}
        for role in roles:
            name = f'{prefix}_{role}'
            found[role] = self.state(section, name, where)
            self.member(where, section, name, found[role], f'{family}_{role}', prefix)
        return found


def read_table(tree, name):
    _, rows = read_rows(os.path.join(tree['rows'], name), name)
    return [('%s:%d' % (name, n), row) for n, row in rows]


def identifier(text, where):
    if not re.fullmatch(r'scene[0-9]+_[a-z0-9_]+', text):
        raise RowError(f'{where}: {text!r} is not a module name prefix')
    return text


def build(family):
    tree = family.tree
    for where, row in read_table(tree, 'light_column.tsv'):
        s = family.section(row['section'], where)
        name = identifier(row['name'], where)
        if row['end'] not in ('retire', 'hold'):
            raise RowError(f'{where}: end must be retire or hold')
        slot = number(row['slot'], where, 0, 4)
        st = family.states(where, s, name, COLUMN_ROLES, 'light_column')
        values = ', '.join(f'.{v} = {family.value(s, row[v], where)}' for v in COLUMN_VALUES)
        displays = ', '.join(f'.{d} = {family.display(s, row[d], where)}' for d in COLUMN_DISPLAYS)
        states = ', '.join(f'.{r} = 0x{st[r]:08X}u' for r in COLUMN_ROLES)
        family.rows['light_column'].append(
            (name, f'LightColumnRow{{.section = {s}, {states},\n    .signalled_slot = 0x{0x1088 + 24 * slot:X}u, '
                   f'{values},\n    {displays}, .end = ColumnEnd::{row["end"]}}}'))

    for where, row in read_table(tree, 'glow_actor.tsv'):
        s = family.section(row['section'], where)
        name = identifier(row['name'], where)
        end = row['end']
        if end not in ('leave', 'hold'):
            raise RowError(f'{where}: end must be leave or hold')
        roles = GLOW_ROLES + (['leave'] if end == 'leave' else [])
        st = family.states(where, s, name, roles, 'glow_actor')
        if end == 'leave':
            cleared = 0x1088 + 24 * number(row['cleared_slot'], where, 0, 4)
        elif row['cleared_slot'] != '-':
            raise RowError(f'{where}: a glow actor that holds clears no slot (-)')
        else:
            cleared = 0
        states = ', '.join(f'.{r} = 0x{st.get(r, 0):08X}u' for r in GLOW_ROLES + ['leave'])
        family.rows['glow_actor'].append(
            (name, f'GlowActorRow{{.section = {s}, {states},\n    .type = {number(row["type"], where, 0, 0xFFFF)}, '
                   f'.display = {family.display(s, row["display"], where)}, '
                   f'.core_depth = {family.value(s, row["core_depth"], where)},\n    '
                   f'.growth = {family.value(s, row["growth"], where)}, '
                   f'.shrink_step = {family.value(s, row["shrink"], where)}, .end = GlowEnd::{end}, '
                   f'.cleared_slot = 0x{cleared:X}u}}'))

    for where, row in read_table(tree, 'typed_actor.tsv'):
        s = family.section(row['section'], where)
        name = identifier(row['name'], where)
        st = family.states(where, s, name, TYPED_ROLES, 'typed_actor')
        behaviour = family.state(s, row['behaviour'], where)
        family.rows['typed_actor'].append(
            (name, f'TypedActorRow{{.section = {s}, .load = 0x{st["load"]:08X}u, .create = 0x{st["create"]:08X}u, '
                   f'.type = {number(row["type"], where, 0, 0xFFFF)}, .behaviour = 0x{behaviour:08X}u}}'))


def member_source(section, functions):
    body = '\n'.join(text for _, text in sorted(functions))
    return ('// Generated by translated/tools/gen_scene_family.py from translated/scene_family/rows: do not edit.\n'
            f'// The shared families\' members of scene module {section}, each calling its role\'s routine with its row.\n'
            '#include <cstdint>\n\n'
            '#include "velquora/scene_family/family_rows.h"\n'
            f'#include "velquora/section_{section:03d}.h"\n'
            '#include "zephr/func.h"\n\n'
            'using namespace velquora::scene_family;\n\n' + body)


def header_source(rows):
    out = ['// Generated by translated/tools/gen_scene_family.py from translated/scene_family/rows: do not edit.\n'
           '// The rows of the scene modules\' shared families, for their members and the family harness.\n'
           '#pragma once\n\n'
           '#include "velquora/scene_family/families.h"\n\n'
           'namespace velquora::scene_family::rows {\n']
    for family, kind in (('light_column', 'LightColumnRow'), ('glow_actor', 'GlowActorRow'),
                         ('typed_actor', 'TypedActorRow')):
        for name, literal in rows[family]:
            out.append(f'\ninline constexpr {kind} {name} = {literal};\n')
        names = ', '.join(name for name, _ in rows[family])
        out.append(f'\n// Every {family} row.\ninline constexpr {kind} {family}s[] = {{{names}}};\n')
    out.append('\n}  // namespace velquora::scene_family::rows\n')
    return ''.join(out)


def outputs(family):
    files = {}
    for section, functions in family.by_section.items():
        files[os.path.join(family.tree['translated'], f'section_{section:03d}', GENERATED_NAME)] = \
            member_source(section, functions)
    files[family.tree['header']] = header_source(family.rows)
    return files


def stale_generated(tree, files):
    stale = []
    for name in sorted(os.listdir(tree['translated'])):
        path = os.path.join(tree['translated'], name, GENERATED_NAME)
        if name.startswith('section_') and os.path.exists(path) and path not in files:
            stale.append(path)
    return stale


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--check', action='store_true', help='write nothing; fail when a file is stale')
    parser.add_argument('--root', help='the source tree (default: the one holding this script)')
    options = parser.parse_args()
    root = os.path.abspath(options.root) if options.root else ROOT
    tree = paths(root)
    try:
        family = Family(tree, read_sections(tree['manifests']))
        build(family)
    except (RowError, OSError, KeyError) as error:
        print(f'gen_scene_family: {error}', file=sys.stderr)
        return 1
    files = outputs(family)
    return write_generated(files, stale_generated(tree, files), options.check, 'gen_scene_family', root)

if __name__ == '__main__':
    sys.exit(main())
