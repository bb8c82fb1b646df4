#pragma once
// The tags of the receipt printer, registered in their order with their help texts.
namespace nvx::posprinter {

class TNvTagProcessor;

void registraTagsPosPrinter(TNvTagProcessor& processor);

} // namespace nvx::posprinter
