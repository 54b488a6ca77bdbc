#include "runtime/call_place.hpp"

namespace trelkova {

namespace {
CallPlace place;
int screenDepth = 0;
}  // namespace

void setCallPlace(CallPlace p) { place = p; }
CallPlace currentCallPlace() { return place; }
bool atTopLevel() { return screenDepth == 0; }

ScreenCall::ScreenCall(CallPlace p) {
  place = p;
  ++screenDepth;
}
ScreenCall::~ScreenCall() { --screenDepth; }

}  // namespace trelkova
