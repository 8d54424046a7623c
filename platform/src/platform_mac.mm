#import <AppKit/AppKit.h>

bool korvaMacPrefersReducedMotion()
{
    return [[NSWorkspace sharedWorkspace] accessibilityDisplayShouldReduceMotion];
}

void korvaMacBeep()
{
    NSBeep();
}
