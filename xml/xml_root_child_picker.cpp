/*
 * Keeps, as a reader's events stream through, only the part of the document element that ChildAt
 * and NodeText need for a few chosen child positions. Events are routed by depth. The root's own
 * content goes to root_children_, and while a chosen child element is open its content goes to a
 * second Tally, which is dropped when that child closes. Each Tally numbers children by the tree
 * builder's rules, so positions match the full tree. It lists at most listed nodes and copies
 * names and values only at chosen positions; everything else is counted and discarded.
 */
#include "xml/xml_root_child_picker.h"

#include <algorithm>
#include <utility>

namespace dazizud {

XmlRootChildPicker::XmlRootChildPicker(std::initializer_list<std::size_t> positions)
    : root_children_(root_, positions, positions.size() == 0 ? 0 : std::max(positions) + 1) {}

void XmlRootChildPicker::OnStartElement(std::string_view qualified_name, std::string_view local_name,
                                        std::string_view namespace_uri) {
  // depth() already counts the element that starts here: 1 for the document element, 2 for its
  // children.
  const std::size_t level = depth();
  if (level == 1) {
    root_.qualified_name = qualified_name;
    root_.local_name = local_name;
    root_.namespace_uri = namespace_uri;
  } else if (level == 2) {
    chosen_element_ = root_children_.Element(qualified_name, local_name);
    // What NodeText reads of a chosen element: whether it has children, its first one, and
    // whether there is a second.
    if (chosen_element_ != nullptr) chosen_element_children_.emplace(*chosen_element_, std::vector<std::size_t>{0}, 2);
  } else if (level == 3 && chosen_element_children_) {
    // Elements inside a chosen child only take a position; their own content is never kept.
    chosen_element_children_->Element(qualified_name, local_name);
  }
}

void XmlRootChildPicker::OnEndElement() {
  const std::size_t level = depth();  // of the element that held the one closed
  if (level == 0) {
    // Closing the document element ends a text still open among its children, so it is listed if
    // it counts.
    root_children_.EndText();
  } else if (level == 1 && chosen_element_children_) {
    // A trailing text of the chosen child is flushed before its Tally is dropped; the pointer into
    // root_.children goes with it.
    chosen_element_children_->EndText();
    chosen_element_children_.reset();
    chosen_element_ = nullptr;
  }
}

void XmlRootChildPicker::OnText(std::string_view piece) {
  if (Tally* tally = TallyAt(depth())) tally->Text(piece);
}

void XmlRootChildPicker::OnCData(std::string_view piece, bool node_ends) {
  if (Tally* tally = TallyAt(depth())) tally->Leaf(XmlNodeKind::kCData, "", piece, node_ends);
}

void XmlRootChildPicker::OnComment(std::string_view piece, bool node_ends) {
  if (Tally* tally = TallyAt(depth())) tally->Leaf(XmlNodeKind::kComment, "", piece, node_ends);
}

void XmlRootChildPicker::OnProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends) {
  if (Tally* tally = TallyAt(depth())) tally->Leaf(XmlNodeKind::kProcessingInstruction, target, piece, node_ends);
}

XmlRootChildPicker::Tally* XmlRootChildPicker::TallyAt(std::size_t level) {
  if (level == 1) return &root_children_;
  if (level == 2 && chosen_element_children_) return &*chosen_element_children_;
  return nullptr;  // inside a child that is not chosen, or deeper than NodeText looks
}

// --- Tally ------------------------------------------------------------------------------------

XmlRootChildPicker::Tally::Tally(XmlNode& parent, std::vector<std::size_t> chosen, std::size_t listed)
    : parent_(parent), chosen_(std::move(chosen)), listed_(listed) {
  // The kept nodes stay where they are while their content arrives.
  parent_.children.reserve(listed_);
}

// Ending the open text first lets a text before the element take its position ahead of the
// element.
XmlNode* XmlRootChildPicker::Tally::Element(std::string_view qualified_name, std::string_view local_name) {
  EndText();
  XmlNode* element = Add(XmlNodeKind::kElement, qualified_name);
  if (element != nullptr) element->local_name = local_name;
  return element;
}

void XmlRootChildPicker::Tally::Text(std::string_view piece) {
  if (!text_open_) {
    text_open_ = true;
    text_holds_more_ = false;
  }
  if (!text_holds_more_) text_holds_more_ = HoldsMoreThanXmlSpace(piece);
  // Whether a text counts is known only at its end, so it takes position count_ later in EndText;
  // pieces are copied only when that position is chosen, e.g. count_ 1 with chosen {1}.
  if (Chosen(count_)) text_.append(piece);
}

void XmlRootChildPicker::Tally::Leaf(XmlNodeKind kind, std::string_view name, std::string_view piece, bool node_ends) {
  if (!leaf_open_) {
    // A new leaf ends the text before it; later pieces of the same leaf (node_ends false) append
    // to leaf_ without taking another position.
    EndText();
    leaf_ = Add(kind, name);
  }
  if (leaf_ != nullptr) leaf_->value.append(piece);
  leaf_open_ = !node_ends;
  if (node_ends) leaf_ = nullptr;
}

void XmlRootChildPicker::Tally::EndText() {
  if (!text_open_) return;
  text_open_ = false;
  if (text_holds_more_) {
    // White-space-only text never calls Add, so count_ does not advance, matching the tree, which
    // drops such text.
    if (XmlNode* text = Add(XmlNodeKind::kText, "")) text->value = std::move(text_);
  }
  text_.clear();
}

bool XmlRootChildPicker::Tally::Chosen(std::size_t position) const {
  return std::find(chosen_.begin(), chosen_.end(), position) != chosen_.end();
}

// The next child: listed while the list has room, its name kept only when it is chosen.
XmlNode* XmlRootChildPicker::Tally::Add(XmlNodeKind kind, std::string_view name) {
  // count_ advances even past listed_, so positions stay right though nothing more is stored; the
  // constructor's reserve keeps every push within capacity, so returned pointers stay valid.
  const std::size_t position = count_++;
  if (position >= listed_) return nullptr;
  XmlNode& node = parent_.children.emplace_back();
  node.kind = kind;
  // Unchosen nodes are stored by kind alone, so ChildAt and kind checks before a chosen position
  // act as on the full tree.
  if (!Chosen(position)) return nullptr;
  node.qualified_name = name;
  node.local_name = name;
  return &node;
}

}  // namespace dazizud
