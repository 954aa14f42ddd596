"""Byte ramp pulse step: one step of a back-and-forth ramp of a record byte,
falling as (t * -S) + S (velquora/event_overlay/byte_ramp_pulse_step.h).

  step_word, direction_word   the module words n and d
  period                      n reaching it toggles d and restarts n at 0
  divisor, scale              t = n / divisor; the byte is t * scale rising, (t * -scale) + scale falling
  element                     the element of the event object array
  offset                      the byte in the element's 80-byte record
"""

COLUMNS = ['address', 'step_word', 'direction_word', 'period', 'divisor', 'scale', 'element', 'offset']
ROW = 'ByteRampPulseStepRow'
ROUTINE = 'byte_ramp_pulse_step'
HEADER = 'velquora/event_overlay/byte_ramp_pulse_step.h'


def literal(row, section, in_module, cells):
    offset = cells.unsigned_word(row['offset'])
    if offset > 0x4F:
        raise cells.RowError('the byte lies in the 80-byte record')
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, %d, %s, %s, %du, 0x%Xu}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['step_word'])),
        in_module(cells.hex_address(row['direction_word'])), cells.integer(row['period'], 1, 0x7FFF),
        cells.single(row['divisor']), cells.single(row['scale']), cells.integer(row['element'], 0, 255), offset)
