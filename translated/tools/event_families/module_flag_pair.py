"""Module-flag pair: two module words stored in order, then N.

  first, second   WORD=VALUE (the module word's address, the value stored)
  n               the state returned
"""
COLUMNS = ['address', 'first', 'second', 'n']
ROW = 'ModuleFlagPairRow'
ROUTINE = 'module_flag_pair'
HEADER = 'velquora/event_overlay/module_flag_pair.h'


def literal(row, section, in_module, cells):
    words, values = [], []
    for column in ('first', 'second'):
        parts = row[column].split('=')
        if len(parts) != 2:
            raise cells.RowError('%s: WORD=VALUE expected, not %r' % (column, row[column]))
        words.append('0x%08Xu' % in_module(cells.hex_address(parts[0])))
        values.append('%du' % cells.unsigned_word(parts[1]))
    return '{0x%08Xu, %d, {%s}, {%s}, %d}' % (cells.hex_address(row['address']), section, ', '.join(words),
                                             ', '.join(values), cells.state(row['n']))
