"""The object group spawn (velquora/event_overlay/object_group_spawn.h).

objects  one to seven objects in order, ';'-separated, each
         DESCRIPTOR BANK ENTRY X Y Z YAW LIT
         (DESCRIPTOR an address of section 285's data, YAW the u16 at +0x12,
         LIT lit for the render word, selector and colour, or -)
n        the state returned
"""
COLUMNS = ['address', 'objects', 'n']
ROW = 'ObjectGroupSpawnRow'
ROUTINE = 'object_group_spawn'
HEADER = 'velquora/event_overlay/object_group_spawn.h'

MAX_OBJECTS = 7


def _object(text, cells):
    words = text.split()
    if len(words) != 8:
        raise cells.RowError('%r: DESCRIPTOR BANK ENTRY X Y Z YAW LIT expected' % text.strip())
    if words[7] not in ('lit', '-'):
        raise cells.RowError('LIT is lit or -, not %r' % words[7])
    return '{0x%08Xu, %du, %du, {%s, %s, %s, %du, %s}}' % (
        cells.hex_address(words[0]), cells.integer(words[1], 0, 0xFFFF), cells.integer(words[2], 0, 0xFFFF),
        cells.single(words[3]), cells.single(words[4]), cells.single(words[5]), cells.integer(words[6], 0, 0xFFFF),
        'true' if words[7] == 'lit' else 'false')


def literal(row, section, in_module, cells):
    objects = [_object(o, cells) for o in row['objects'].split(';')]
    if len(objects) > MAX_OBJECTS:
        raise cells.RowError('a group has at most %d objects' % MAX_OBJECTS)
    return '{0x%08Xu, {%s}, %du, %d}' % (cells.hex_address(row['address']), ', '.join(objects), len(objects),
                                         cells.state(row['n']))
