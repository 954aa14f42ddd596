"""Place-then-post cues behind ordered gates (velquora/event_overlay/ordered_gate_place_post.h).

  gates     as in ordered_gate_motion: clock US | track S | object K | height K, ';'-separated
  actor     K of chain actor K, the actor placed
  position  X Y Z, each a float or [ADDRESS] for a module float
  yaw       the u16 yaw
  motion    motion|timed_motion SLOT ID P1 P2 VALUE (VALUE a float or [ADDRESS])
  n         the state while a gate fails; N + 1 once placed and posted
"""
import importlib.util
import os

COLUMNS = ['address', 'gates', 'actor', 'position', 'yaw', 'motion', 'n']
ROW = 'OrderedGatePlacePostRow'
ROUTINE = 'ordered_gate_place_post'
HEADER = 'velquora/event_overlay/ordered_gate_place_post.h'

# The gate and motion cells read as those of the motion cues.
_spec = importlib.util.spec_from_file_location(
    'event_family_ordered_gate_motion_cells', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                            'ordered_gate_motion.py'))
_motion = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_motion)


def literal(row, section, in_module, cells):
    gate_list, gate_count = _motion.gates(row['gates'], cells)
    if row['motion'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('the call is a motion or a timed motion')
    return '{0x%08Xu, %d, {%s}, %du, %du, {%s}, %du, %s, %d}' % (
        cells.hex_address(row['address']), section, ', '.join(gate_list), gate_count,
        cells.integer(row['actor'], 1, 31), ', '.join(cells.float_sources(row['position'], 3, in_module)),
        cells.integer(row['yaw'], 0, 0xFFFF), _motion.cue_action(row['motion'], in_module, cells),
        cells.state(row['n']))
