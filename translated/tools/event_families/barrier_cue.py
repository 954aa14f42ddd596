"""A state of a barrier cue chain of scene module 38 (velquora/section_038/families.h).

  step             trip, close, action1 or release
  camera_angle     the u16 added to the yaw for the trip's camera
  eye_y, target_y  the trip camera's heights
  trip_tag, hold_tag   ADDRESS NUMBER: the camera requests' tags (module address, number)
  latch            the module word that records action 4's start
  word             the room's BSS word holding the walk-up task
  next             the handler installed when the state ends
"""
COLUMNS = ['address', 'step', 'camera_angle', 'eye_y', 'target_y', 'trip_tag', 'hold_tag', 'latch', 'word', 'next']
ROW = 'BarrierCueRow'
ROUTINE = 'barrier_cue'
HEADER = 'velquora/section_038/families.h'
STEPS = ('trip', 'close', 'action1', 'release')


def tag(cells, text, in_module):
    words = text.split()
    if len(words) != 2:
        raise cells.RowError('a tag is ADDRESS NUMBER, not %r' % text)
    return in_module(cells.hex_address(words[0])), cells.integer(words[1], 0, 0xFFFF)


def literal(row, section, in_module, cells):
    if row['step'] not in STEPS:
        raise cells.RowError('step is one of %s, not %r' % (', '.join(STEPS), row['step']))
    trip = tag(cells, row['trip_tag'], in_module)
    hold = tag(cells, row['hold_tag'], in_module)
    return ('{0x%08Xu, eo::BarrierCueRow::Step::%s, %du, %s, %s, 0x%08Xu, %du, 0x%08Xu, %du, 0x%08Xu, 0x%08Xu, 0x%08Xu}'
            % (cells.hex_address(row['address']), row['step'], cells.integer(row['camera_angle'], 0, 0x1FFF),
               cells.single(row['eye_y']), cells.single(row['target_y']), trip[0], trip[1], hold[0], hold[1],
               in_module(cells.hex_address(row['latch'])), in_module(cells.hex_address(row['word'])),
               in_module(cells.call_target(row['next']))))
