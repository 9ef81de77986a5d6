// Reading an XML document: as events into any sink (xml/xml_event_sink.h), or into the tree of
// xml/xml_tree.h, with its counting rules.
//
// Loading is closed to the outside: a document type declaration (internal or external
// subset) is refused before any of its declarations is read, nothing is fetched from the
// network or other files, and entity references other than the predefined and character
// ones fail. Text nodes of any size load (real invoices carry attachments of many
// megabytes); nesting deeper than kMaxXmlDepth is refused.
//
// Every failure raises XmlError whose text is three parts joined by CR LF: the reason,
// "Line: N" and the first 40 characters of the offending line (of a line so long that the
// parser no longer holds its start, the part it still holds). A file that cannot be read
// gives "Cannot read "<path>": <system's reason>", line 0 and an empty third part.
#pragma once

#include <string>
#include <string_view>

#include "xml/xml_event_sink.h"
#include "xml/xml_tree.h"

namespace dazizud {

// Reads the file at path (the encoding found as for LoadXmlFile) and hands its events to sink
// as it goes; nothing of the document is held but what the sink keeps. The whole document is
// read and judged: it fails exactly as LoadXmlFile does, with the same texts, after the sink
// has seen the events up to the fault.
void ReadXmlFile(const std::string& path, XmlEventSink& sink);

// Loads the file at path (UTF-8). The encoding follows the XML rules: a byte-order mark,
// else the encoding declaration, else UTF-8. Only a regular file is read (a FIFO never
// blocks), and it is read as the parse goes, never held whole beside the tree.
XmlDocument LoadXmlFile(const std::string& path);

// Loads a document from Unicode text in UTF-8. An encoding declaration in it plays no part.
XmlDocument LoadXmlText(std::string_view utf8_text);

}  // namespace dazizud
