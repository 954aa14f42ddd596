"""Timed message start with a sound after it.

  delay    the message's delay in seconds (f12)
  record   the message record (a module address, passed in a1)
  sound    the sound id played after the start
  n        the state returned
"""
COLUMNS = ['address', 'delay', 'record', 'sound', 'n']
ROW = 'MessageStartSoundRow'
ROUTINE = 'message_start_sound'
HEADER = 'velquora/event_overlay/message_start_sound.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, %s, 0x%08Xu, %du, %d}' % (
        cells.hex_address(row['address']), section, cells.single(row['delay']),
        in_module(cells.hex_address(row['record'])), cells.integer(row['sound'], 0, 0xFFFF), cells.state(row['n']))
