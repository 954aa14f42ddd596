"""The camera move with a scalar and a step routine on every call before its end
(velquora/event_overlay/scalar_shot_move_step_routine.h).

The columns of the scalar_shot_move family (times, eye_from, eye_to,
target_from, target_to, scalar, own, next; each value a float or [ADDRESS]),
then
  routine  the module routine called after the move on the calls that return own
  keeps    - or EYE TARGET: the module addresses where the camera's eye and
           target (three floats each) are kept on the call that returns next
"""
import importlib.util
import os

COLUMNS = ['address', 'times', 'eye_from', 'eye_to', 'target_from', 'target_to', 'scalar', 'own', 'next',
           'routine', 'keeps']
ROW = 'ScalarShotMoveStepRoutineRow'
ROUTINE = 'scalar_shot_move_step_routine'
HEADER = 'velquora/event_overlay/scalar_shot_move_step_routine.h'


def _scalar_shot_move():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'scalar_shot_move.py')
    spec = importlib.util.spec_from_file_location('event_family_scalar_shot_move_step_routine', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def literal(row, section, in_module, cells):
    move = _scalar_shot_move().literal(row, section, in_module, cells)
    keeps = row['keeps'].split()
    if keeps == ['-']:
        eye, target = 0, 0
    elif len(keeps) == 2:
        eye, target = (in_module(cells.hex_address(k)) for k in keeps)
    else:
        raise cells.RowError('keeps: - or EYE TARGET')
    return '{%s, 0x%08Xu, 0x%08Xu, 0x%08Xu}' % (move, in_module(cells.call_target(row['routine'])), eye, target)
