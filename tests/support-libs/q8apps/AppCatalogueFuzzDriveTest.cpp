// Drives the catalogue fuzz target's entry over damaged catalogues and
// version files without libFuzzer, so that every test run reads odd input.
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <cstdint>

// Feeds the catalogue fuzz entry, which is only declared here and has to be linked in, with
// mutated copies of two hand-written seeds. DriveFuzzEntry gets the seeds, a mutator built on
// MutateXml and the wrapped entry point.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(AppCatalogueFuzzDrive, DamagedCataloguesAndVersionFiles)
{
    // The first seed fills in optional parts such as presets, string values and frame buttons, so
    // that damage can land in them too. The second is version text with two top-level elements,
    // which is not a well-formed XML document.
    const std::vector<std::string> seeds = {
        "<StockRoom xmlns=\"urn:orvcorp:ravlin5:Q8Apps\" version=\"1\"><Apps xmlns=\"\"><App name=\"C\" appID=\"c\">"
        "<Info key=\"k\">i</Info><Window aspectFixed=\"1\"><AspectRatioLimits minWidth=\"1\" minHeight=\"2\"/>"
        "<AspectRatios><AspectRatio percent=\"0.5\" ratioWidth=\"16\" ratioHeight=\"9\"/></AspectRatios></Window>"
        "<Images><ThumbImage>t.png</ThumbImage></Images><Parameters><Parameter name=\"p\" eDataType=\"String\" "
        "value=\"v\"><StringValues><StringValue key=\"a\">b</StringValue></StringValues></Parameter></Parameters>"
        "</App></Apps><WindowFrames xmlns=\"\"><WindowFrame eType=\"FloatFixedMove\" edgeSize=\"1\" barSize=\"2\">"
        "<Buttons><Button eLocation=\"Top\" spacing=\"1\"><ButtonImage>b.png</ButtonImage></Button></Buttons>"
        "</WindowFrame></WindowFrames></StockRoom>",
        "<version>17</version>\n<schema>2</schema>\n",
    };
    RavlinTestSupport::XmlMutation how;
    how.move = true;
    how.nest = true;
    // The lambda holds the mutation settings by reference, so they have to outlive this call.
    RavlinTestSupport::DriveFuzzEntry(
        "app_catalogue", seeds, 600,
        [&how](const std::string& seed, std::mt19937& random) { return RavlinTestSupport::MutateXml(seed, random, how); },
        RavlinTestSupport::FuzzEntryOf(&LLVMFuzzerTestOneInput));
}
