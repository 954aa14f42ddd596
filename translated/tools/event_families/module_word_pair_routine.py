"""Module-word pair routine: two module words stored in order; no frame, home words or result.

first, second   WORD=VALUE (the module word's address, the value stored)
"""
COLUMNS = ['address', 'first', 'second']
ROW = 'ModuleWordPairRoutineRow'
ROUTINE = 'module_word_pair_routine'
HEADER = 'velquora/event_overlay/module_word_pair_routine.h'


def literal(row, section, in_module, cells):
    words, values = [], []
    for column in ('first', 'second'):
        parts = row[column].split('=')
        if len(parts) != 2:
            raise cells.RowError('%s: WORD=VALUE expected, not %r' % (column, row[column]))
        words.append('0x%08Xu' % in_module(cells.hex_address(parts[0])))
        values.append('%du' % cells.unsigned_word(parts[1]))
    return '{0x%08Xu, %d, {%s}, {%s}}' % (cells.hex_address(row['address']), section, ', '.join(words),
                                         ', '.join(values))
