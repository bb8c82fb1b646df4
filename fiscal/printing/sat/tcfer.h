#pragma once
#include <QString>

// The reader that fills a sale coupon (TCFe) from the text of its file.
namespace nvx::cfe {

class TCFe;

class TCFeR {
public:
    explicit TCFeR(TCFe& cfe) : CFe(cfe) {}

    QString Arquivo; // the text to read
    QString Caminho; // the file it came from, named in the messages

    // Fills the coupon. A text that is not well-formed XML, a cancellation
    // given as a sale, an item number that is not a number or a malformed
    // date raise nfe::EConvertError with the model cleared, so that no
    // receipt prints part of a coupon. Answers true.
    bool LerXml();

private:
    TCFe& CFe;
};

} // namespace nvx::cfe
