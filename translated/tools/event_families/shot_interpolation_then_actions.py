"""The shot interpolation gate with completion actions
(velquora/event_overlay/shot_interpolation_then_actions.h).

times, eye_start, eye_end, target_start, target_end
          as the shot_interpolation family's cells (each a float or [ADDRESS])
actions   one to four actions in order on the call that ends the shot,
          ';'-separated, read as those of the gated_actions family
          (call ADDRESS [WORD...], eye X Y Z, target X Y Z, sound ID, ...)
own, next
"""
import importlib.util
import os

COLUMNS = ['address', 'times', 'eye_start', 'eye_end', 'target_start', 'target_end', 'actions', 'own', 'next']
ROW = 'ShotInterpolationThenActionsRow'
ROUTINE = 'shot_interpolation_then_actions'
HEADER = 'velquora/event_overlay/shot_interpolation_then_actions.h'

MAX_ACTIONS = 4


def _angle_step_clock_gate():
    """The module whose action_list reads the gated_actions family's actions."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'angle_step_clock_gate.py')
    spec = importlib.util.spec_from_file_location('event_family_angle_step_clock_gate_actions', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def literal(row, section, in_module, cells):
    actions = _angle_step_clock_gate().action_list(row['actions'], MAX_ACTIONS, cells, in_module)
    shot = dict(row, n='0')
    return '{0x%08Xu, %s, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), cells.row_literal('shot_interpolation', shot, section, in_module),
        ', '.join(actions), len(actions), cells.state(row['own']), cells.state(row['next']))
