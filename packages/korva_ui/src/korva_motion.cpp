/*
 * Takes the initial reduced-motion state from the system's preference at construction.
 */
#include "korva_motion.h"

#include "reduced_motion.h"

KorvaMotion::KorvaMotion(QObject *parent)
    : QObject(parent)
    , m_reduced(ReducedMotion::systemPrefersReducedMotion())
{
}
