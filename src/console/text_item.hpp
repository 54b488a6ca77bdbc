#pragma once
// Reading the one text item of an entered line: leading blanks skipped, an
// optional pair of double quotes, the comma that ends an unquoted item.
#include "console/text.hpp"

namespace trelkova {

struct TextItem {
  Text text;
  // Nothing but the end of the line follows the item; a comma outside quotes
  // or anything after a closing quote makes the line unacceptable.
  bool acceptable = true;
  friend bool operator==(const TextItem&, const TextItem&) = default;
};

TextItem readTextItem(TextView line);

}  // namespace trelkova
