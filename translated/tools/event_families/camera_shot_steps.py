"""Camera shot with its A-path steps (velquora/event_overlay/camera_shot_steps.h).

  routine       shot (interpolate_camera_shot) | scalar_shot (interpolate_camera_shot_scalar)
  times         START END
  eye_from, eye_to, target_from, target_to
                X Y Z
  scalar        - (shot) | FROM TO (scalar_shot)
  steps         '-' or up to eight ';'-separated steps in the order they are
                made once the shot has ended: restart, scalar_restart and the
                gated_actions family's actions (scalar F, eye X Y Z,
                target X Y Z, sound ID, motion ..., set WORD VALUE, call ...)
  own, next
Every float is a constant or [ADDRESS], a module float read at every call.
"""
COLUMNS = ['address', 'routine', 'times', 'eye_from', 'eye_to', 'target_from', 'target_to', 'scalar', 'steps', 'own',
           'next']
ROW = 'CameraShotStepsRow'
ROUTINE = 'camera_shot_steps'
HEADER = 'velquora/event_overlay/camera_shot_steps.h'

MAX_STEPS = 8


def shot_values(row, cells, in_module):
    """The routine (scalar or not) and the sixteen float sources of a shot's columns."""
    if row['routine'] not in ('shot', 'scalar_shot'):
        raise cells.RowError('routine is shot or scalar_shot, not %r' % row['routine'])
    scalar = row['routine'] == 'scalar_shot'
    if scalar == (row['scalar'] == '-'):
        raise cells.RowError('a scalar shot gives FROM TO, a plain shot -')
    values = cells.float_sources(row['times'], 2, in_module)
    for column in ('eye_from', 'eye_to', 'target_from', 'target_to'):
        values += cells.float_sources(row[column], 3, in_module)
    values += cells.float_sources(row['scalar'], 2, in_module) if scalar else ['{0.0f, 0u}'] * 2
    return scalar, values


def literal(row, section, in_module, cells):
    scalar, values = shot_values(row, cells, in_module)
    steps = cells.family_module('gated_actions').step_list(row['steps'], MAX_STEPS, cells, in_module)
    return '{0x%08Xu, %d, %s, {%s}, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, 'true' if scalar else 'false', ', '.join(values),
        ', '.join(steps), len(steps), cells.state(row['own']), cells.state(row['next']))
