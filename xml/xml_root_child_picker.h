// A sink (xml_event_sink.h) that keeps of a document only what NodeText needs of a few chosen
// children of the document element, counted by the rules of xml/xml_tree.h: whatever else
// the document holds passes through it, however large (an attachment's Base64 text of
// hundreds of megabytes included), and is never buffered.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_event_sink.h"
#include "xml/xml_tree.h"

namespace dazizud {

class XmlRootChildPicker : public XmlEventSink {
 public:
  // positions: the children (from 0) to keep.
  explicit XmlRootChildPicker(std::initializer_list<std::size_t> positions);

  // The document element as far as its children up to the last chosen position go, so that
  // ChildAt and NodeText read it as they read the whole tree: a chosen child with its kind,
  // qualified name and value (an element with its first child, and a second child of no
  // content when it has more than one); the children before it by their kinds alone.
  const XmlNode& root() const { return root_; }

 protected:
  void OnStartElement(std::string_view qualified_name, std::string_view local_name,
                      std::string_view namespace_uri) override;
  void OnEndElement() override;
  void OnText(std::string_view piece) override;
  void OnCData(std::string_view piece, bool node_ends) override;
  void OnComment(std::string_view piece, bool node_ends) override;
  void OnProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends) override;

 private:
  // The children of one element as they arrive, counted by the tree's rules, into parent's
  // list up to a limit; only the chosen ones keep their names and values.
  class Tally {
   public:
    // listed: how many children parent's list holds at most (at least one beyond the last
    // chosen one).
    Tally(XmlNode& parent, std::vector<std::size_t> chosen, std::size_t listed);
    // A child element starts; the node kept for it when it is chosen, else nullptr.
    XmlNode* Element(std::string_view qualified_name, std::string_view local_name);
    void Text(std::string_view piece);
    void Leaf(XmlNodeKind kind, std::string_view name, std::string_view piece, bool node_ends);
    // The element ends, or another node follows: a text in progress becomes a node if it
    // holds more than white space.
    void EndText();

   private:
    bool Chosen(std::size_t position) const;
    XmlNode* Add(XmlNodeKind kind, std::string_view name);

    XmlNode& parent_;
    std::vector<std::size_t> chosen_;
    std::size_t listed_;
    std::size_t count_ = 0;
    bool text_open_ = false;
    bool text_holds_more_ = false;  // than white space
    std::string text_;              // only of a text at a chosen position
    bool leaf_open_ = false;
    XmlNode* leaf_ = nullptr;       // the chosen leaf whose pieces arrive
  };

  // The level of the event's node: 1 for the document element's own content.
  Tally* TallyAt(std::size_t level);

  XmlNode root_;
  Tally root_children_;
  XmlNode* chosen_element_ = nullptr;  // a chosen child element while it is open
  std::optional<Tally> chosen_element_children_;
};

}  // namespace dazizud
