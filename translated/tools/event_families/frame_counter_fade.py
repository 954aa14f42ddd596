"""Frame-counter fade: an element faded out (and grown) over F frames, then hidden.

  key      KEY_A KEY_B of the frame counter
  frames   F
  element  k of the event object array
  grow     GROW BASE (scale x and y = g * GROW + BASE, g = c / F) or - when not written
  n        the state while running (N + 1 once F frames are counted)
"""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    'event_family_object_appearance_cells', os.path.join(os.path.dirname(__file__), 'object_appearance.py'))
_appearance = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_appearance)

COLUMNS = ['address', 'key', 'frames', 'element', 'grow', 'n']
ROW = 'FrameCounterFadeRow'
ROUTINE = 'frame_counter_fade'
HEADER = 'velquora/event_overlay/frame_counter_fade.h'


def literal(row, section, in_module, cells):
    key = _appearance.key_pair(row['key'], cells)
    grows, grow = _appearance.float_pair_or_none(row['grow'], 'grow', 'GROW BASE', cells)
    return '{0x%08Xu, %du, %du, %du, %du, %s, %s, %d}' % (
        cells.hex_address(row['address']), key[0], key[1],
        cells.integer(row['frames'], 1, 0xFFFF), cells.integer(row['element'], 0, 63), grows, grow,
        cells.state(row['n']))
