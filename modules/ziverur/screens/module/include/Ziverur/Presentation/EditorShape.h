#pragma once

// The module's editors on the entity editor kit: the kit's request and editor names in the module's
// namespace, and the module's editor page shape (`EditorShape`).

#include "Markup/Entity/EditorRequest.h"
#include "Markup/Entity/RecordEditorPage.h"

#include <string>

namespace Vantrel::Ziverur::Presentation {

using Markup::EditorRequest;
using Markup::FormLookup;
using Markup::FormReadOnly;
using Markup::IRecordEditor;
using Markup::IRecordEditors;
using Markup::NotYetRecordEditors;
using Markup::PageRecordEditor;

// A ziverur editor page's shape on the editor kit: its form and list contracts, its record's noun,
// whether the record is new, and a failed load told by the relay fault's sentence.
Markup::RecordEditorPage::Spec EditorShape(std::string formFile, std::string viewFile, std::string noun,
                                          bool isNew);

} // namespace Vantrel::Ziverur::Presentation
