#!/usr/bin/env python3
"""Generates the members of the event actors' family from its row tables.

The row tables in translated/section_060/actors/rows are the single source of
the members: actors.tsv (each actor's words, banks, handlers and update
steps), cycles.tsv (the model-entry cycles), props.tsv (the props of the
set-up handlers) and members.tsv (one row per member: actor, role, address).
It writes

  translated/section_060/actors/actor_members.cpp
      one registered func_ADDR_ROM per member row, calling the routine of its
      role (velquora/section_060/event_actors.h) with its actor's rows
  translated/include/velquora/section_060/event_actor_rows.h
      the rows as constant tables, for the members and the family harness

and fails (status 1, naming the row) when
  - a member's address is not listed in section 60's manifest,
  - an address is generated twice, or also written by hand in
    translated/section_060 (any .cpp of the folder and its subfolders),
  - a role needs a word its actor's row does not have (a motion query on an
    actor without a motion record, a cycle or prop that is not tabled),
  - a cell does not parse.
A file is rewritten only when its content changes.

  gen_event_actors.py            write what changed
  gen_event_actors.py --check    write nothing; status 1 when a file is stale
  --root DIR                     work on the tree at DIR instead of this one
"""
import argparse
import os
import re
import struct
import sys

sys.dont_write_bytecode = True  # the import below would leave a cache in the source tree
from row_tables import RowError, read_rows  # noqa: E402

SECTION = 60
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATED = 'actor_members.cpp'
ROLES = ['create', 'wait_model', 'wait_model_once', 'update', 'is_ready', 'is_ready_timed', 'busy', 'motion_is',
         'address', 'word', 'set_word', 'fade_done', 'start_fade', 'fade_step', 'set_target', 'cycle_step',
         'setup_prop', 'set_byte', 'start_fade_seven', 'hide_parts', 'setup_lit_prop']
STEPS = {  # step: (argument count, the first argument is the gating word)
    'fade': 1, 'cycle': 2, 'bank_prop': 3, 'prop_settings': 7, 'prop_flag': 3, 'flicker': 2, 'registry': 1,
    'hover': 2,
}


def paths(root):
    return {
        'rows': os.path.join(root, 'translated', 'section_060', 'actors', 'rows'),
        'manifests': os.path.join(root, 'translated', 'manifests'),
        'folder': os.path.join(root, 'translated', 'section_060'),
        'members': os.path.join(root, 'translated', 'section_060', 'actors', GENERATED),
        'header': os.path.join(root, 'translated', 'include', 'velquora', 'section_060', 'event_actor_rows.h'),
    }




def read_table(folder, name):
    path = os.path.join(folder, name)
    _, rows = read_rows(path, name)
    return [('%s:%d' % (name, number), row) for number, row in rows]


def address(text, where, optional=False):
    if optional and text == '-':
        return 0
    if not re.fullmatch(r'0x[0-9A-F]{8}', text):
        raise RowError(f'{where}: {text!r} is not an address (0x and eight upper-case hex digits)')
    return int(text, 16)


def number(text, where, low=0, high=0xFFFF):
    if not re.fullmatch(r'-?[0-9]+', text) or not low <= int(text) <= high:
        raise RowError(f'{where}: {text!r} is not a number in {low}..{high}')
    return int(text)


def hexword(text, where):
    if text == '-':
        return 0
    if not re.fullmatch(r'0x[0-9A-F]{1,8}', text):
        raise RowError(f'{where}: {text!r} is not a hex word')
    return int(text, 16)


def entry_or_none(text, where):
    return -1 if text == '-' else number(text, where, 0, 0x7FFF)


def modes(text, where):
    items = text.split(',')
    if len(items) != 3:
        raise RowError(f'{where}: {text!r}: three modes expected')
    return [entry_or_none(m, where) for m in items]


def single(text, where):
    try:
        value = struct.unpack('>f', struct.pack('>f', float(text)))[0]
    except (ValueError, OverflowError):
        raise RowError(f'{where}: {text!r} is not a float')
    return f'{float.hex(value)}f'


def word_and_number(text, separator, what, where):
    """WORD<separator>N as (word, N); - as (0, 0)."""
    if text == '-':
        return (0, 0)
    m = re.fullmatch(r'(0x[0-9A-F]{8})' + re.escape(separator) + r'(\d+)', text)
    if not m:
        raise RowError(f'{where}: bad {what} {text!r}')
    return (int(m.group(1), 16), int(m.group(2)))


def read_manifest(folder):
    names = {}
    with open(os.path.join(folder, f'section_{SECTION:03d}.tsv'), encoding='utf-8') as f:
        for line in f:
            cells = line.rstrip('\n').split('\t')
            if cells[0].startswith('0x'):
                names[int(cells[0], 16)] = cells[2]
    with open(os.path.join(folder, 'sections.tsv'), encoding='utf-8') as f:
        for line in f:
            cells = line.rstrip('\n').split('\t')
            if cells[0] == str(SECTION):
                return names, int(cells[1], 16), int(cells[2], 16)
    raise RowError(f'section {SECTION} is not in sections.tsv')


def hand_written(folder):
    found = {}
    for base, _, files in os.walk(folder):
        for name in files:
            if name == GENERATED or not name.endswith('.cpp'):
                continue
            path = os.path.join(base, name)
            with open(path, encoding='utf-8') as f:
                for m in re.finditer(r'ZEPHR_FUNC\s+void\s+func_([0-9A-F]{8})_', f.read()):
                    found[int(m.group(1), 16)] = os.path.relpath(path, folder)
    return found


def actor_row(where, r):
    a = int(r['actor'])
    fields = {'actor': a}
    for key in ('task', 'objects', 'fade', 'gate', 'registry_id'):
        fields[key] = address(r[key], where, optional=True)
    for key in ('mailbox', 'done', 'position', 'wait', 'after_wait', 'update'):
        fields[key] = address(r[key], where)
    fields['motion'] = address(r['motion'], where, optional=True)
    m = re.fullmatch(r'(\d+)(?:\|(0x[0-9A-F]{8}):(\d+))?', r['bank'])
    if not m:
        raise RowError(f'{where}: bad bank {r["bank"]!r}')
    fields['bank'] = number(m.group(1), where)
    fields['bank_option'] = int(m.group(2), 16) if m.group(2) else 0
    fields['option_bank'] = int(m.group(3)) if m.group(3) else 0
    entries = []
    if r['entries'] != '-':
        for item in r['entries'].split(';'):
            e = re.fullmatch(r'(40|44):(\d+),(\d+)', item)
            if not e:
                raise RowError(f'{where}: bad model entry {item!r}')
            entries.append((int(e.group(1), 16), int(e.group(2)), int(e.group(3))))
    if len(entries) > 2:
        raise RowError(f'{where}: at most two model entries')
    fields['entries'] = entries
    zero = [] if r['create_zero'] == '-' else [address(w, where) for w in r['create_zero'].split(';')]
    if len(zero) > 6:
        raise RowError(f'{where}: at most six words cleared at create')
    fields['create_zero'] = zero
    if r['registration'] == '-':
        fields['registration'] = None
    else:
        words = r['registration'].split(',')
        if len(words) != 11:
            raise RowError(f'{where}: the registration has eleven words')
        fields['registration'] = [number(w, where, 0, 0xFFFFFFFF) for w in words]
    if r['flicker_reset'] not in ('yes', 'no'):
        raise RowError(f'{where}: flicker_reset is yes or no')
    fields['restarts_flicker'] = r['flicker_reset'] == 'yes'
    fields['motion_mask'] = hexword(r['mask'], where)
    if r['parts'] == '-':
        fields['parts'] = (0, 0)
    else:
        p = r['parts'].split(',')
        if len(p) != 2:
            raise RowError(f'{where}: parts names two records')
        fields['parts'] = (address(p[0], where), address(p[1], where))
    fields['alt_parts'] = word_and_number(r['alt_parts'], ':', 'alt_parts', where)
    extras = []
    if r['extras'] != '-':
        for item in r['extras'].split(';'):
            x = re.fullmatch(r'([a-z_]+)\(([^)]*)\)', item)
            if not x or x.group(1) not in STEPS:
                raise RowError(f'{where}: bad update step {item!r}')
            step, args = x.group(1), x.group(2).split(',')
            if len(args) != STEPS[step]:
                raise RowError(f'{where}: {step} takes {STEPS[step]} arguments')
            # (step, gating word, routine, data words): the fade, cycle and hover steps call a routine
            if step == 'fade':
                if not fields['fade']:
                    raise RowError(f'{where}: a fade step needs the fade word')
                extras.append((step, fields['fade'], address(args[0], where), []))
            elif step in ('cycle', 'hover'):
                extras.append((step, address(args[0], where), address(args[1], where), []))
            elif step in ('bank_prop', 'flicker'):
                extras.append((step, address(args[0], where), 0, [number(v, where) for v in args[1:]]))
            else:
                extras.append((step, address(args[0], where), 0, [address(v, where) for v in args[1:]]))
    if len(extras) > 5:
        raise RowError(f'{where}: at most five update steps')
    fields['extras'] = extras
    return fields


def cycle_row(where, r, actors):
    a = int(r['actor'])
    if a not in actors:
        raise RowError(f'{where}: actor {a} has no row')
    c = {'actor': a, 'number': number(r['cycle'], where, 1, 2), 'task': actors[a]['task']}
    for key in ('target', 'mark', 'index', 'table', 'unit'):
        c[key] = address(r[key], where)
    if r['setter'] not in ('40', '44'):
        raise RowError(f'{where}: the setter is 40 or 44')
    c['kind_word'] = int(r['setter'], 16)
    c['bank'] = number(r['bank'], where)
    c['steps'] = number(r['steps'], where, 1, 255)
    c['modes'] = modes(r['modes'], where)
    c['rest'] = entry_or_none(r['rest'], where)
    if r['alt'] == '-':
        c['alt'], c['alt_modes'], c['alt_rest'] = 0, [-1, -1, -1], -1
    else:
        m = re.fullmatch(r'(0x[0-9A-F]{8}):([^:]+):(.+)', r['alt'])
        if not m:
            raise RowError(f'{where}: bad alt {r["alt"]!r}')
        c['alt'], c['alt_modes'], c['alt_rest'] = int(m.group(1), 16), modes(m.group(2), where), entry_or_none(m.group(3), where)
    c['extra'] = word_and_number(r['extra'], '=', 'extra', where)
    return c


def prop_row(where, r, actors):
    a = int(r['actor'])
    if a not in actors:
        raise RowError(f'{where}: actor {a} has no row')
    p = {'actor': a, 'next': actors[a]['update']}
    for key in ('option1', 'option2', 'object', 'descriptor'):
        p[key] = address(r[key], where)
    for key in ('part', 'bank', 'entry'):
        p[key] = number(r[key], where)
    p['scale'] = single(r['scale'], where)
    return p


def u(value):
    return f'0x{value:08X}u'


def actor_source(a):
    # Every field spelled out (unused ones 0), so no initializer is missing.
    entries = ', '.join(f'{{0x{k:X}, {b}, {e}}}' for k, b, e in a['entries'] + [(0, 0, 0)] * (2 - len(a['entries'])))
    zero = ', '.join(u(w) for w in a['create_zero'] + [0] * (6 - len(a['create_zero'])))
    reg = a['registration']
    extras = ', '.join(
        f'{{Step::{step}, {u(word)}, {u(routine)}, '
        + ', '.join(u(v) if v > 0xFFFF else str(v) + 'u' for v in args + [0] * (6 - len(args)))
        + '}' for step, word, routine, args in a['extras'] + [('none', 0, 0, [])] * (5 - len(a['extras'])))
    return (f'inline constexpr ActorRow actor_{a["actor"]:02d}{{\n'
            f'    .actor = {a["actor"]}, .task = {u(a["task"])}, .objects = {u(a["objects"])},\n'
            f'    .mailbox = {u(a["mailbox"])}, .done = {u(a["done"])}, .position = {u(a["position"])},\n'
            f'    .motion = {u(a["motion"])}, .fade = {u(a["fade"])}, .gate = {u(a["gate"])},\n'
            f'    .bank = {a["bank"]}, .bank_option = {u(a["bank_option"])}, .option_bank = {a["option_bank"]},\n'
            f'    .wait = {u(a["wait"])}, .after_wait = {u(a["after_wait"])}, .update = {u(a["update"])},\n'
            f'    .entries = {{{{{entries}}}}}, .create_zero = {{{{{zero}}}}},\n'
            f'    .registers = {"true" if reg else "false"}, .registration = {{{{{", ".join(str(w) + "u" for w in reg or [0] * 11)}}}}},\n'
            f'    .registry_id = {u(a["registry_id"])}, .restarts_flicker = {"true" if a["restarts_flicker"] else "false"},\n'
            f'    .motion_mask = 0x{a["motion_mask"]:X}u, .part15 = {u(a["parts"][0])}, .part18 = {u(a["parts"][1])},\n'
            f'    .alt_parts_option = {u(a["alt_parts"][0])}, .alt_parts_bank = {a["alt_parts"][1]},\n'
            f'    .extras = {{{{{extras}}}}},\n'
            '};\n')


def cycle_source(c):
    def m(values):
        return '{' + ', '.join(str(v) for v in values) + '}'
    return (f'inline constexpr CycleRow cycle_{c["actor"]:02d}_{c["number"]}{{\n'
            f'    .actor = {c["actor"]}, .number = {c["number"]}, .task = {u(c["task"])},\n'
            f'    .target = {u(c["target"])}, .mark = {u(c["mark"])}, .index = {u(c["index"])},\n'
            f'    .table = {u(c["table"])}, .unit = {u(c["unit"])}, .kind_word = 0x{c["kind_word"]:X},\n'
            f'    .bank = {c["bank"]}, .steps = {c["steps"]}, .modes = {{{m(c["modes"])}}}, .rest = {c["rest"]},\n'
            f'    .alt = {u(c["alt"])}, .alt_modes = {{{m(c["alt_modes"])}}}, .alt_rest = {c["alt_rest"]},\n'
            f'    .extra_word = {u(c["extra"][0])}, .extra_value = {c["extra"][1]}u,\n'
            '};\n')


def prop_source(p):
    return (f'inline constexpr PropRow prop_{p["actor"]:02d}{{\n'
            f'    .actor = {p["actor"]}, .option1 = {u(p["option1"])}, .option2 = {u(p["option2"])},\n'
            f'    .object = {u(p["object"])}, .descriptor = {u(p["descriptor"])}, .part = {p["part"]},\n'
            f'    .bank = {p["bank"]}, .entry = {p["entry"]}, .scale = {p["scale"]}, .next = {u(p["next"])},\n'
            '};\n')


def build(root):
    p = paths(root)
    names, rom, ram = read_manifest(p['manifests'])
    actors = {}
    for where, r in read_table(p['rows'], 'actors.tsv'):
        a = actor_row(where, r)
        if a['actor'] in actors:
            raise RowError(f'{where}: actor {a["actor"]} has two rows')
        actors[a['actor']] = a
    cycles = {}
    for where, r in read_table(p['rows'], 'cycles.tsv'):
        c = cycle_row(where, r, actors)
        cycles[(c['actor'], c['number'])] = c
    props = {}
    for where, r in read_table(p['rows'], 'props.tsv'):
        q = prop_row(where, r, actors)
        props[q['actor']] = q
    hand = hand_written(p['folder'])
    seen, functions, table = {}, [], []
    for where, r in read_table(p['rows'], 'members.tsv'):
        a_number, role = int(r['actor']), r['role']
        if a_number not in actors:
            raise RowError(f'{where}: actor {a_number} has no row')
        if role not in ROLES:
            raise RowError(f'{where}: unknown role {role!r}')
        a = actors[a_number]
        at = address(r['address'], where)
        if at not in names:
            raise RowError(f'{where}: 0x{at:08X} is not listed in section_060.tsv')
        if at in seen:
            raise RowError(f'{where}: 0x{at:08X} is also generated by {seen[at]}')
        if at in hand:
            raise RowError(f'{where}: 0x{at:08X} is also written by hand in {hand[at]}')
        seen[at] = where
        actor_name = f'actor_{a_number:02d}'
        cycle, prop, param = 'nullptr', 'nullptr', 0
        if role in ('address', 'word', 'set_word', 'set_byte'):
            param = address(r['param'], where)
            call = f'{role}(rdram, ctx, {u(param)})'
        elif role in ('set_target', 'cycle_step'):
            key = (a_number, number(r['param'], where, 1, 2))
            if key not in cycles:
                raise RowError(f'{where}: actor {a_number} has no cycle {key[1]}')
            cycle = f'&cycle_{a_number:02d}_{key[1]}'
            call = f'{role}(rdram, ctx, {cycle[1:]})'
        elif role in ('setup_prop', 'setup_lit_prop'):
            if a_number not in props:
                raise RowError(f'{where}: actor {a_number} has no prop row')
            prop = f'&prop_{a_number:02d}'
            if role == 'setup_prop':
                call = f'setup_prop(rdram, ctx, {prop[1:]}, {u(at)})'
            elif not any(step == 'prop_settings' for step, *_ in a['extras']):
                raise RowError(f'{where}: setup_lit_prop needs a prop_settings step')
            else:
                call = f'setup_lit_prop(rdram, ctx, {prop[1:]}, {actor_name}, {u(at)})'
        elif role == 'start_fade':
            param = number(r['param'], where, 0, 1)
            if not a['fade'] or not a['task']:
                raise RowError(f'{where}: start_fade needs the fade and task words')
            call = f'start_fade(rdram, ctx, {actor_name}, {param}u)'
        else:
            if r['param'] != '-':
                raise RowError(f'{where}: {role} takes no param')
            if role in ('fade_done', 'fade_step') and not a['fade']:
                raise RowError(f'{where}: {role} needs the fade word')
            if role == 'start_fade_seven' and (not a['fade'] or not a['task']):
                raise RowError(f'{where}: start_fade_seven needs the fade and task words')
            if role == 'hide_parts' and (not a['alt_parts'][0] or not a['task']):
                raise RowError(f'{where}: hide_parts needs the alt_parts option and the task word')
            if role == 'motion_is' and not a['motion']:
                raise RowError(f'{where}: actor {a_number} keeps no motion record')
            call = {
                'create': f'create(rdram, ctx, {actor_name})',
                'wait_model': f'wait_model(rdram, ctx, {actor_name}, {u(at)}, true)',
                'wait_model_once': f'wait_model(rdram, ctx, {actor_name}, {u(at)}, false)',
                'update': f'update(rdram, ctx, {actor_name}, {u(at)})',
                'is_ready': f'is_ready(rdram, ctx, {actor_name}, false)',
                'is_ready_timed': f'is_ready(rdram, ctx, {actor_name}, true)',
                'start_fade_seven': f'start_fade(rdram, ctx, {actor_name}, 0u, true)',
            }.get(role, f'{role}(rdram, ctx, {actor_name})')
        symbol = f'func_{at:08X}_{at - ram + rom:06X}'
        functions.append((at, f'// {names[at]}\nZEPHR_FUNC void {symbol}(uint8_t* rdram, zephr_context* ctx) {{ {call}; }}\n'))
        table.append((at, f'    {{{u(at)}, Role::{role}, &{actor_name}, {cycle}, {prop}, {u(param)}}},\n'))
    members = ('// Generated by translated/tools/gen_event_actors.py from translated/section_060/actors/rows: do not edit.\n'
               '// The event actors\' family members, each running the routine of its role with its rows.\n'
               '#include <cstdint>\n\n'
               '#include "velquora/section_060/event_actor_rows.h"\n'
               '#include "zephr/func.h"\n\n'
               'using namespace velquora::section60::actors;\n'
               'using namespace velquora::section60::actors::rows;\n\n'
               + '\n'.join(text for _, text in sorted(functions)))
    header = ('// Generated by translated/tools/gen_event_actors.py from translated/section_060/actors/rows: do not edit.\n'
              '// The event actors\' rows, for their family members and the family harness.\n'
              '#pragma once\n\n'
              '#include "velquora/section_060/event_actors.h"\n\n'
              'namespace velquora::section60::actors::rows {\n\n'
              + '\n'.join(actor_source(actors[k]) for k in sorted(actors)) + '\n'
              + '\n'.join(cycle_source(cycles[k]) for k in sorted(cycles)) + '\n'
              + '\n'.join(prop_source(props[k]) for k in sorted(props)) + '\n'
              'inline constexpr Member members[] = {\n' + ''.join(text for _, text in sorted(table)) + '};\n\n'
              '}  // namespace velquora::section60::actors::rows\n')
    return {p['members']: members, p['header']: header}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--check', action='store_true', help='write nothing; fail when a file is stale')
    parser.add_argument('--root', help='the source tree (default: the one holding this script)')
    options = parser.parse_args()
    root = os.path.abspath(options.root) if options.root else ROOT
    try:
        files = build(root)
    except (RowError, OSError, KeyError) as error:
        print(f'gen_event_actors: {error}', file=sys.stderr)
        return 1
    stale = []
    for path, text in sorted(files.items()):
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old == text:
            continue
        stale.append(path)
        if not options.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path + '.tmp', 'w', encoding='utf-8') as f:
                f.write(text)
            os.replace(path + '.tmp', path)
    if options.check and stale:
        for path in stale:
            print(f'gen_event_actors: {os.path.relpath(path, root)} is out of date', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
