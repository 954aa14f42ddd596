"""The shot interpolation gate that restarts the shot timer as the shot ends
(velquora/event_overlay/shot_interpolation_restart.h).

The columns are those of the built-in shot_interpolation family: times
(start end), eye_start, eye_end, target_start, target_end (x y z each; a
float or [ADDRESS] for the module float read at every call) and n, the state
while the shot runs; on the call that ends it the shot timer is started
again after the interpolation, and the state is N + 1.
"""
COLUMNS = ['address', 'times', 'eye_start', 'eye_end', 'target_start', 'target_end', 'n']
ROW = 'ShotInterpolationRow'
ROUTINE = 'shot_interpolation_restart'
HEADER = 'velquora/event_overlay/shot_interpolation_restart.h'


def literal(row, section, in_module, cells):
    return cells.row_literal('shot_interpolation', row, section, in_module)
