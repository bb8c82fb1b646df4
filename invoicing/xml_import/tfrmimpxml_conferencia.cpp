// The physical check of the received goods against the lines, and the confirmation.
#include "invoicing/xml_import/tfrmimpxml.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QLineEdit>
#include <QSpinBox>

#include <vector>

namespace nvx::invoicing {

using core::DM;

namespace {

// The buffer's controls suspended while the confirmation walks it, and enabled again
// on every way out.
class ControlesSuspensos {
public:
    // Holds only a reference, so the data set must outlive the guard.
    explicit ControlesSuspensos(db::DataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlesSuspensos() { ds_.enableControls(); }
    // A copy would enable the controls a second time on its own destruction, leaving the disable
    // and enable calls unpaired.
    ControlesSuspensos(const ControlesSuspensos&) = delete;
    ControlesSuspensos& operator=(const ControlesSuspensos&) = delete;

private:
    db::DataSet& ds_;
};

// True only for a code of exactly one character found in the list: "5" is in "56AB", while an
// empty code or "56" is not.
bool umaDe(const QString& op, const char* codigos)
{
    return op.size() == 1 && QByteArray(codigos).contains(op.at(0).toLatin1());
}

} // namespace

// Fills the check panel with one product found by code, author or title. A single hit is taken
// directly; otherwise the user picks one in TfrmPesqTit, and leaving that without a choice keeps
// the fields as typed. The focus then goes to the quantity, where Enter runs BtnIncluirClick.
void TFrmImpXML::BtnPesqProdClick()
{
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(), QString(),
                             false)) {
        EdtCod->setFocus();
        return;
    }
    db::Query& p = DM->PesqLv;
    QString codigo, autor, titulo;
    if (p.recordCount() == 1) {
        codigo = p[QStringLiteral("nbook")].asString();
        autor = p[QStringLiteral("author")].asString();
        titulo = p[QStringLiteral("title")].asString();
    } else {
        const QVariantMap escolha =
            core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, this, QStringLiteral("BtnPesqProdClick"));
        if (escolha.isEmpty())
            return;
        codigo = escolha.value(QStringLiteral("nbook")).toString();
        autor = escolha.value(QStringLiteral("author")).toString();
        titulo = escolha.value(QStringLiteral("title")).toString();
    }
    EdtCod->setText(codigo.trimmed());
    EdtAutor->setText(autor.trimmed());
    EdtTit->setText(titulo.trimmed());
    EdtQtde->setFocus();
}

// Adds the typed quantity to what is already conferred for a product, which may occupy several
// rows. A first pass sums what is still open and a second one spreads the quantity, so a quantity
// that is too large is refused before any row changes.
void TFrmImpXML::BtnIncluirClick()
{
    const QString codigo = EdtCod->text().trimmed();
    if (codigo.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o produto"));
        return;
    }
    db::DataSet& ap = DM->AuxPed;
    // This order stays in force afterwards, so the grid remains sorted by code.
    ap.setIndexFieldNames(QStringLiteral("NBOOK"));
    if (!ap.locate(QStringLiteral("NBOOK"), codigo, {true, false})) {
        ui::showMessage(QStringLiteral("Este item não consta na Nota Fiscal"));
        return;
    }
    // The product's rows follow each other in the buffer's order by code.
    const int primeira = ap.recNo();
    // The record numbers kept here stay valid during the second pass, because it writes only NREG
    // and the order depends on NBOOK.
    std::vector<int> linhas;
    int aberto = 0;
    for (; !ap.eof() && ap[QStringLiteral("NBOOK")].asString().trimmed().compare(codigo, Qt::CaseInsensitive) == 0;
         ap.next()) {
        linhas.push_back(ap.recNo());
        aberto += ap[QStringLiteral("QTDE")].asInteger() - ap[QStringLiteral("NREG")].asInteger();
    }
    // Takes in text still being typed, so the value read is the one on screen.
    EdtQtde->interpretText();
    int resta = EdtQtde->value();
    // Since the quantity is at least 1, a product already conferred in full always ends here.
    if (resta > aberto) {
        ap.setRecNo(primeira);
        ui::showMessage(QStringLiteral("Qtde maior que a esperada. Verifique"));
        return;
    }
    // Rows are filled in order, each up to its QTDE. With rows of 10 (4 conferred) and 5 (none),
    // 11 are open; entering 8 brings the first row to 10, using 6, and puts the remaining 2 in the
    // second.
    for (int linha : linhas) {
        if (resta <= 0)
            break;
        ap.setRecNo(linha);
        const int qtde = ap[QStringLiteral("QTDE")].asInteger();
        const int nreg = ap[QStringLiteral("NREG")].asInteger();
        ap.edit();
        if (resta > qtde - nreg) {
            ap[QStringLiteral("NREG")] = qtde;
            resta -= qtde - nreg;
        } else {
            ap[QStringLiteral("NREG")] = nreg + resta;
            resta = 0;
        }
        ap.post();
    }
    ap.setRecNo(primeira);
    LimpaIt();
}

// The code is emptied before the focus leaves the quantity box, so the signal raised by that move
// finds nothing to include.
void TFrmImpXML::LimpaIt()
{
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

// Judges the buffer's current row only; BtnImpClick does the walking. The product is tested first,
// then the earlier link, then the conferred quantity, so a row with several problems reports just
// the first.
QString TFrmImpXML::ChecaLinha() const
{
    db::DataSet& ap = DM->AuxPed;
    const QString nbook = ap[QStringLiteral("NBOOK")].asString().trimmed();
    if (nbook.isEmpty() || nbook == QLatin1String("DUPLIC"))
        return QStringLiteral(
            "Existem produtos que não constam no cadastro ou estão duplicados. Corrija antes de continuar");
    // Operations 5, 6, A and B may go on without a link to an earlier movement; any other needs a
    // nonzero NREGANT.
    if (!umaDe(vOP, "56AB") && ap[QStringLiteral("NREGANT")].asInteger() == 0)
        return QStringLiteral("Existem produtos sem NF anterior.\rA importação do XML não pode ser feita.");
    // Conferring in full is demanded only where the company's IMPXML flag is on, and not for
    // operation "M", whose check panel is hidden.
    if (Bib::FlagEmpresa("IMPXML") && vOP != QLatin1String("M")
        && ap[QStringLiteral("NREG")].asInteger() < ap[QStringLiteral("QTDE")].asInteger())
        return QStringLiteral("Existem itens que não foram conferidos. Corrija antes de continuar");
    return QString();
}

// Checks every row, asks ConfirmaFinal, sets NREG to 0 and only then closes with mrOk. A failing
// row stops the walk there, so the buffer stays on the row the message is about and the screen
// stays open.
void TFrmImpXML::BtnImpClick()
{
    db::DataSet& ap = DM->AuxPed;
    if (!ap.active())
        return;
    {
        // The inner block ends the suspension before the modal result is set, and the early
        // returns end it as well.
        ControlesSuspensos suspensos(ap);
        // Every row is checked before any conferred quantity is cleared, so a row that
        // fails leaves the check of the others as it was.
        for (ap.first(); !ap.eof(); ap.next()) {
            const QString erro = ChecaLinha();
            if (!erro.isEmpty()) {
                ui::showMessage(erro);
                return;
            }
        }
        if (!ConfirmaFinal())
            return;
        for (ap.first(); !ap.eof(); ap.next()) {
            ap.edit();
            ap[QStringLiteral("NREG")] = 0;
            ap.post();
        }
        ap.first();
    }
    // Set last, because formCloseQuery takes mrOk as leave to close without asking.
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
