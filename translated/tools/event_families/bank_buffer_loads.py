"""Bank loads and buffer loads in one step (velquora/event_overlay/bank_buffer_loads.h).

banks    one to six BANK:RECORD, comma-separated: each loaded, then counted
buffers  one to four BANK:RECORD:SIZE, comma-separated: SIZE stored into the
         record's word +4, the bank loaded into the buffer, an effect slot
         counted when the load answers non-zero
n        the state returned
"""
COLUMNS = ['address', 'banks', 'buffers', 'n']
ROW = 'BankBufferLoadsRow'
ROUTINE = 'bank_buffer_loads'
HEADER = 'velquora/event_overlay/bank_buffer_loads.h'

MOST = {'BANK:RECORD': 6, 'BANK:RECORD:SIZE': 4}  # max_counted_banks, max_buffer_loads


def _items(text, fields, what, cells):
    items = []
    for item in text.split(','):
        parts = item.strip().split(':')
        if len(parts) != fields:
            raise cells.RowError('%r is no %s' % (item, what))
        items.append(parts)
    if not 1 <= len(items) <= MOST[what]:
        raise cells.RowError('one to %d of %s' % (MOST[what], what))
    return items


def literal(row, section, in_module, cells):
    banks = ['{%du, 0x%08Xu}' % (cells.integer(b, 0, 0xFFFF), cells.hex_address(r))
             for b, r in _items(row['banks'], 2, 'BANK:RECORD', cells)]
    buffers = ['{%du, 0x%08Xu, 0x%Xu}' % (cells.integer(b, 0, 0xFFFF), cells.hex_address(r), cells.unsigned_word(s))
               for b, r, s in _items(row['buffers'], 3, 'BANK:RECORD:SIZE', cells)]
    return '{0x%08Xu, {%s}, %du, {%s}, %du, %d}' % (cells.hex_address(row['address']), ', '.join(banks), len(banks),
                                                  ', '.join(buffers), len(buffers), cells.state(row['n']))
