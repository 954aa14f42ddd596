"""The object group spawn (velquora/event_overlay/object_group_spawn.h).

objects  one to eight objects in order, ';'-separated, each
         DESCRIPTOR BANK ENTRY X Y Z YAW LIT
         (DESCRIPTOR an address of section 285's data, YAW the u16 at +0x12,
         LIT lit for the render word, selector and colour, [ADDRESS] for the
         module float given to all three scales, shown or hidden for 1 or 0
         into the object's visible byte +0x22, or -)
n        the state returned
"""
import re

COLUMNS = ['address', 'objects', 'n']
ROW = 'ObjectGroupSpawnRow'
ROUTINE = 'object_group_spawn'
HEADER = 'velquora/event_overlay/object_group_spawn.h'

MAX_OBJECTS = 8


def _object(text, cells, in_module):
    words = text.split()
    if len(words) != 8:
        raise cells.RowError('%r: DESCRIPTOR BANK ENTRY X Y Z YAW LIT expected' % text.strip())
    scale = 0
    visible = {'shown': 1, 'hidden': 0}.get(words[7], -1)
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', words[7])
    if m:
        scale = in_module(cells.hex_address(m.group(1)))
        in_module(scale + 3)
    elif words[7] not in ('lit', 'shown', 'hidden', '-'):
        raise cells.RowError('LIT is lit, [ADDRESS], shown, hidden or -, not %r' % words[7])
    return '{0x%08Xu, %du, %du, {%s, %s, %s, %du, %s}, 0x%08Xu, %d}' % (
        cells.hex_address(words[0]), cells.integer(words[1], 0, 0xFFFF), cells.integer(words[2], 0, 0xFFFF),
        cells.single(words[3]), cells.single(words[4]), cells.single(words[5]), cells.integer(words[6], 0, 0xFFFF),
        'true' if words[7] == 'lit' else 'false', scale, visible)


def literal(row, section, in_module, cells):
    objects = [_object(o, cells, in_module) for o in row['objects'].split(';')]
    if len(objects) > MAX_OBJECTS:
        raise cells.RowError('a group has at most %d objects' % MAX_OBJECTS)
    return '{0x%08Xu, {%s}, %du, %d, %d}' % (cells.hex_address(row['address']), ', '.join(objects), len(objects),
                                             cells.state(row['n']), section)
