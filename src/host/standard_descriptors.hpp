#pragma once
// Standard input, output and error as the run finds them.

namespace trelkova {

// Every one of descriptors 0, 1 and 2 that is closed is opened onto /dev/null,
// so that nothing the run opens later (the terminal, a data file) takes its
// number and is read or written as a standard stream. First thing at start.
void openClosedStandardDescriptors();

}  // namespace trelkova
