"""Frame-counter fade: an element faded out (and grown) over F frames, then hidden.

  key      KEY_A KEY_B of the frame counter
  frames   F
  element  k of the event object array
  grow     GROW BASE (scale x and y = g * GROW + BASE, g = c / F) or - when not written
  n        the state while running (N + 1 once F frames are counted)
"""
COLUMNS = ['address', 'key', 'frames', 'element', 'grow', 'n']
ROW = 'FrameCounterFadeRow'
ROUTINE = 'frame_counter_fade'
HEADER = 'velquora/event_overlay/frame_counter_fade.h'


def literal(row, section, in_module, cells):
    appearance = cells.family_module('object_appearance')  # the cells read as the object appearance's
    key = appearance.key_pair(row['key'], cells)
    grows, grow = appearance.float_pair_or_none(row['grow'], 'grow', 'GROW BASE', cells)
    return '{0x%08Xu, %du, %du, %du, %du, %s, %s, %d}' % (
        cells.hex_address(row['address']), key[0], key[1],
        cells.integer(row['frames'], 1, 0xFFFF), cells.integer(row['element'], 0, 63), grows, grow,
        cells.state(row['n']))
