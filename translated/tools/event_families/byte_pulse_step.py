"""Byte pulse step: one step of a back-and-forth pulse of a record byte.

  direction_word, step_word   the module words d and s
  period                      steps a direction
  divisor, scale              the byte is (c / divisor) * scale
  element                     the element of the event object array
  offset                      the byte in the element's 80-byte record
"""
COLUMNS = ['address', 'direction_word', 'step_word', 'period', 'divisor', 'scale', 'element', 'offset']
ROW = 'BytePulseStepRow'
ROUTINE = 'byte_pulse_step'
HEADER = 'velquora/event_overlay/byte_pulse_step.h'


def literal(row, section, in_module, cells):
    offset = cells.integer(row['offset'], 0, 0x4F) if not row['offset'].startswith('0x') else int(row['offset'], 16)
    if not 0 <= offset <= 0x4F:
        raise cells.RowError('the byte lies in the 80-byte record')
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, %d, %s, %s, %du, 0x%Xu}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['direction_word'])),
        in_module(cells.hex_address(row['step_word'])), cells.integer(row['period'], 1, 0x7FFF),
        cells.single(row['divisor']), cells.single(row['scale']), cells.integer(row['element'], 0, 255), offset)
