#import <AppKit/AppKit.h>
#import <IOKit/pwr_mgt/IOPMLib.h>

#include <QString>

bool korvaMacPrefersReducedMotion()
{
    return [[NSWorkspace sharedWorkspace] accessibilityDisplayShouldReduceMotion];
}

void korvaMacBeep()
{
    NSBeep();
}

int korvaMacPreventDisplaySleep(const QString &reason, quint32 *assertion)
{
    const CFStringRef name = reason.toCFString();
    IOPMAssertionID id = kIOPMNullAssertionID;
    const IOReturn result =
        IOPMAssertionCreateWithName(kIOPMAssertionTypePreventUserIdleDisplaySleep, kIOPMAssertionLevelOn, name, &id);
    CFRelease(name);
    if (result == kIOReturnSuccess)
        *assertion = id;
    return result;
}

void korvaMacAllowDisplaySleep(quint32 assertion)
{
    IOPMAssertionRelease(assertion);
}
