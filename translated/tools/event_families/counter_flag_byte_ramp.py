"""Counter-flag byte ramp: one step of a byte ramping up and down over 31 counts.

  counter   the module's signed counter word c
  flag      the module's rising flag word
  element   k of the event object array
  offset    the byte in the element's 80-byte record

x = c / 30; the byte is the byte conversion of x * 255 while the flag is set,
else of x * -255 + 255 (a negative value stores 0xFF); then c + 1, and at 31
the flag toggles and the counter restarts at 0. No arguments, no result, no
frame.
"""
COLUMNS = ['address', 'counter', 'flag', 'element', 'offset']
ROW = 'CounterFlagByteRampRow'
ROUTINE = 'counter_flag_byte_ramp'
HEADER = 'velquora/event_overlay/counter_flag_byte_ramp.h'


def literal(row, section, in_module, cells):
    offset = int(row['offset'], 16) if row['offset'].startswith('0x') else cells.integer(row['offset'], 0, 0x4F)
    if not 0 <= offset <= 0x4F:
        raise cells.RowError('the byte lies in the 80-byte record')
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, %du, 0x%Xu}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['counter'])),
        in_module(cells.hex_address(row['flag'])), cells.integer(row['element'], 0, 63), offset)
