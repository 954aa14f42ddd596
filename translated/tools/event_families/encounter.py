"""A state of one of scene module 38's four encounters (velquora/section_038/families.h).

  step        setup, wait_trigger, approach, appearance, hand_over_fight, wait_fight_won,
              return_camera, wait_flag_312, keep_prop_hidden, face_off, fight_start,
              whiteout_and_frame, victory_pose, victory_orbit, pulse, scatter, orbit, close_in,
              circle or fade_in
  encounter   1-4 (E1-E4): the record of the encounter the routine uses
"""
COLUMNS = ['address', 'step', 'encounter']
ROW = 'EncounterRow'
ROUTINE = 'encounter_step'
HEADER = 'velquora/section_038/families.h'
STEPS = ('setup', 'wait_trigger', 'approach', 'appearance', 'hand_over_fight', 'wait_fight_won', 'return_camera',
         'wait_flag_312', 'keep_prop_hidden', 'face_off', 'fight_start', 'whiteout_and_frame', 'victory_pose',
         'victory_orbit', 'pulse', 'scatter', 'orbit', 'close_in', 'circle', 'fade_in')


def literal(row, section, in_module, cells):
    if row['step'] not in STEPS:
        raise cells.RowError('step: one of %s expected, not %r' % (', '.join(STEPS), row['step']))
    n = cells.integer(row['encounter'], 1, 4)
    return '{0x%08Xu, EncounterRow::Step::%s, %du}' % (cells.hex_address(row['address']), row['step'], n - 1)
