#pragma once
#include "core/forms/tfrmbase.h"
#include "invoicing/xml_import/rotuloslinhaxml.h"

#include <QDate>

class QPushButton;
class QTableView;

namespace nvx::db {
class DataSet;
class DataSetModel;
}

namespace nvx::invoicing {

// "Importação XML - Produto com vários cadastros": the registrations that one incoming
// line matches, opened by the caller in DM->PesqLv; OK (or a double click) leaves
// PesqLv on the chosen one.
class TfrmXMLDupl : public core::TFrmBase {
public:
    explicit TfrmXMLDupl(QWidget* parent = nullptr);
    ~TfrmXMLDupl() override;

    RotulosLinhaXML Linha;
    QTableView* Grd;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    void GrdDblClick();

    // The status marker of the "St" column: "Esg" for "X", "Pre" for "A", "Usa" for
    // "U"; empty for any other status.
    static QString MarcaStatus(const QString& statcd);
    // An edition of this year or later (the year compared as text with the four
    // digits of `hoje`'s), drawn in navy.
    static bool EdicaoRecente(const QString& ano, const QDate& hoje);

private:
    db::DataSetModel* modelo_ = nullptr;
};

} // namespace nvx::invoicing
