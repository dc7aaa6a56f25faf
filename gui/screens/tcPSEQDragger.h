// tcPSEQDragger: the parametric screen's equaliser on the spectrum graph:
// a low shelf, two peaking sections and a high shelf. The sum is drawn in
// "PEQSUMcolor" while the equaliser is in and in "HBPEQSUMcolor" while it
// is bypassed, so a bypassed EQ still shows what it would do.
#pragma once

#include "screens/tcPEQDragger.h"

class tcPSEQDragger : public tcPEQDragger {
    Q_OBJECT
public:
    // Section order: SEQ1 (low shelf), PEQ1, PEQ2, SEQ2 (high shelf).
    enum { SEQ1 = 0, PEQ1 = 1, PEQ2 = 2, SEQ2 = 3 };
    explicit tcPSEQDragger(tcControlGroup* owner);

protected:
    QColor sum_colour() const override;

private:
    QColor m_bypass_colour;
};
