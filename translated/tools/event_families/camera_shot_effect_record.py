"""Camera shot that re-aims the particle effect as it ends
(velquora/event_overlay/camera_shot_effect_record.h).

  routine, times, eye_from, eye_to, target_from, target_to, scalar
            as the camera_shot_steps family's
  before    '-' or up to four ';'-separated steps made first once the shot
            has ended (restart, scalar_restart and the gated_actions
            family's actions, as camera_shot_steps' steps)
  record    [ADDRESS] W0 W1 W2 W3 W5 W6: the module address of the 28-byte
            effect parameter record, then its words 0, 1, 2, 3, 5 and 6, each
            a float or [ADDRESS]; handed to set_event_param_block
  after     the steps made after the record, as before
  own, next
"""
COLUMNS = ['address', 'routine', 'times', 'eye_from', 'eye_to', 'target_from', 'target_to', 'scalar', 'before',
           'record', 'after', 'own', 'next']
ROW = 'CameraShotEffectRecordRow'
ROUTINE = 'camera_shot_effect_record'
HEADER = 'velquora/event_overlay/camera_shot_effect_record.h'

MAX_STEPS = 4


def literal(row, section, in_module, cells):
    scalar, values = cells.family_module('camera_shot_steps').shot_values(row, cells, in_module)
    steps = cells.family_module('gated_actions')
    before = steps.step_list(row['before'], MAX_STEPS, cells, in_module)
    after = steps.step_list(row['after'], MAX_STEPS, cells, in_module)
    record = row['record'].split()
    if len(record) != 7 or not (record[0].startswith('[') and record[0].endswith(']')):
        raise cells.RowError('record is [ADDRESS] and six words, not %r' % row['record'])
    address = in_module(cells.hex_address(record[0][1:-1]))
    words = cells.float_sources(' '.join(record[1:]), 6, in_module)
    return '{0x%08Xu, %d, %s, {%s}, {%s}, %du, 0x%08Xu, {%s}, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, 'true' if scalar else 'false', ', '.join(values),
        ', '.join(before), len(before), address, ', '.join(words), ', '.join(after), len(after),
        cells.state(row['own']), cells.state(row['next']))
