"""Bank loads and buffer loads in one step (velquora/event_overlay/bank_buffer_loads.h).

banks    one to eight BANK:RECORD, comma-separated: each loaded, then counted
buffers  one to four BANK:RECORD:SIZE, comma-separated: SIZE stored into the
         record's word +4, the bank loaded into the buffer, an effect slot
         counted when the load answers non-zero
A RECORD written @0x... is formed from section 285's entry (a record of its
data, where that section stands).
n        the state returned
"""
COLUMNS = ['address', 'banks', 'buffers', 'n']
ROW = 'BankBufferLoadsRow'
ROUTINE = 'bank_buffer_loads'
HEADER = 'velquora/event_overlay/bank_buffer_loads.h'

MOST_BANKS = 8
MOST_BUFFERS = 4


def _items(text, fields, what, most, cells):
    items = []
    for item in text.split(','):
        parts = item.strip().split(':')
        if len(parts) != fields:
            raise cells.RowError('%r is no %s' % (item, what))
        items.append(parts)
    if not 1 <= len(items) <= most:
        raise cells.RowError('one to %d of %s' % (most, what))
    return items


def _record(text, cells):
    """The record's address and whether it is formed from section 285's entry."""
    owned = text.startswith('@')
    return cells.hex_address(text.lstrip('@')), 'true' if owned else 'false'


def literal(row, section, in_module, cells):
    banks = ['{%du, 0x%08Xu, %s}' % ((cells.integer(b, 0, 0xFFFF),) + _record(r, cells))
             for b, r in _items(row['banks'], 2, 'BANK:RECORD', MOST_BANKS, cells)]
    buffers = []
    for b, r, s in _items(row['buffers'], 3, 'BANK:RECORD:SIZE', MOST_BUFFERS, cells):
        record, owned = _record(r, cells)
        buffers.append('{%du, 0x%08Xu, 0x%Xu, %s}' % (cells.integer(b, 0, 0xFFFF), record, cells.unsigned_word(s), owned))
    return '{0x%08Xu, {%s}, %du, {%s}, %du, %d}' % (cells.hex_address(row['address']), ', '.join(banks), len(banks),
                                                  ', '.join(buffers), len(buffers), cells.state(row['n']))
