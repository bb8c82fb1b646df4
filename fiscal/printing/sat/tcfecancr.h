#pragma once
#include <QString>

// The reader that fills a cancellation (TCFeCanc) from the text of its file.
namespace nvx::cfecanc {

class TCFeCanc;

class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc& cfeCanc) : CFeCanc(cfeCanc) {}

    QString Arquivo; // the text to read
    QString Caminho; // the file it came from, named in the messages

    // Clears the cancellation and fills it. A text that is not well-formed
    // XML, a sale given as a cancellation or a malformed date raise
    // nfe::EConvertError with the model cleared. Answers true.
    bool LerXml();

private:
    TCFeCanc& CFeCanc;
};

} // namespace nvx::cfecanc
