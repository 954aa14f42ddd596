"""Clock-gated placement of an event object
(velquora/event_overlay/clock_object_placement.h).

  time_us   T: event_clock_reached_us(T) 0 keeps the own state
  object    k, the entry of the track-3 task's object array
  position  X Y Z (a float or [ADDRESS] each)
  yaw       the u16 yaw (decimal or 0x...)
  show      yes: the visible byte := 1 after the record | no
  own, next
"""
COLUMNS = ['address', 'time_us', 'object', 'position', 'yaw', 'show', 'own', 'next']
ROW = 'ClockObjectPlacementRow'
ROUTINE = 'clock_object_placement'
HEADER = 'velquora/event_overlay/clock_object_placement.h'


def literal(row, section, in_module, cells):
    yaw = cells.unsigned_word(row['yaw'])
    if yaw > 0xFFFF:
        raise cells.RowError('a yaw has 16 bits')
    return '{0x%08Xu, %d, %du, %du, {%s}, %du, %s, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        cells.integer(row['object'], 0, 63), ', '.join(cells.float_sources(row['position'], 3, in_module)), yaw,
        'true' if cells.yes_no(row['show']) else 'false', cells.state(row['own']), cells.state(row['next']))
