/*
 * Sets up the parametric screen's equaliser dragger. The outer sections become shelves and every
 * section takes its skin colour. Each section starts from fixed values and is bound to the
 * parametric screen's knobs and parameter ids. The sum switches to the bypass colour while the
 * live set has the equaliser's master-in parameter and it reads zero.
 */
#include "screens/tcPSEQDragger.h"

#include "model/tcParamIds.h"
#include "model/tcParamSet.h"

tcPSEQDragger::tcPSEQDragger(tcControlGroup* owner) : tcPEQDragger(owner) {
    m_sections[SEQ1].shape = LOW_SHELF;
    m_sections[SEQ2].shape = HIGH_SHELF;
    m_sections[SEQ1].colour = skin_colour("PSEQ1color", m_sections[SEQ1].colour);
    m_sections[SEQ2].colour = skin_colour("PSEQ2color", m_sections[SEQ2].colour);
    m_sections[PEQ1].colour = skin_colour("PEQ1color", m_sections[PEQ1].colour);
    m_sections[PEQ2].colour = skin_colour("PEQ2color", m_sections[PEQ2].colour);
    m_bypass_colour = skin_colour("HBPEQSUMcolor", QColor(96, 96, 96));
    // Without a model yet, the processor's defaults.
    set_section(SEQ1, 50.0f, 1.0f, 6.0f);
    set_section(PEQ1, 800.0f, 0.5f, -4.0f);
    set_section(PEQ2, 2800.0f, 0.67f, 3.0f);
    set_section(SEQ2, 16000.0f, 1.0f, 8.0f);
    // The knobs of the parametric screen (its local ids).
    bind_section(SEQ1, 6002, VALUE_ID_SEQ1_F, -1, 0, 6003, VALUE_ID_SEQ1_L);
    bind_section(PEQ1, 6004, VALUE_ID_PEQ1_F, 6005, VALUE_ID_PEQ1_Q, 6006, VALUE_ID_PEQ1_L);
    bind_section(PEQ2, 6007, VALUE_ID_PEQ2_F, 6008, VALUE_ID_PEQ2_Q, 6009, VALUE_ID_PEQ2_L);
    bind_section(SEQ2, 6010, VALUE_ID_SEQ2_F, -1, 0, 6011, VALUE_ID_SEQ2_L);
}

QColor tcPSEQDragger::sum_colour() const {
    tcParamSet* live = live_set();
    // A live set without the master-in parameter (kind PARAM_NONE) keeps the normal sum colour.
    if (live && live->kind(VALUE_ID_PEQ_MSTR_IN) != PARAM_NONE && live->get_raw(VALUE_ID_PEQ_MSTR_IN) == 0)
        return m_bypass_colour;
    return tcPEQDragger::sum_colour();
}
