/*
 * Edits the currency rows of the data module's shared Moedas table, with list and record handling
 * left to the base form. Code, name and value are bound to their fields, but the date is carried
 * by hand: Alterar copies it from the row into the edit, and Confirmar parses it back before the
 * base saves. The code edit is unlocked by Incluir and locked again once the row is saved or
 * cancelled.
 */
#include "catalog/tfrmdolar.h"

#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

QLineEdit* campo(QWidget* pai, const char* nome, int x, int y, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, largura, 22);
    return e;
}

} // namespace

TFrmDolar::TFrmDolar(QWidget* parent) : TFrmManPageControl(&DM->Moedas, parent)
{
    setObjectName(QStringLiteral("FrmDolar"));
    setWindowTitle(QStringLiteral("Tabela de Moedas"));
    // The table belongs to the data module, so one that is already open is used as it stands.
    if (!DM->Moedas.active())
        DM->Moedas.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("DATA"), QStringLiteral("VALOR")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("Valor")});
    for (QWidget* w : std::initializer_list<QWidget*>{EdtPesquisa, LbPesquisa, BtnVisualizar})
        w->hide();

    core::CriaRotulo(TbsFicha, "LblCodigo", "Código")->setGeometry(16, 40, 60, 16);
    DBCodigo = campo(TbsFicha, "DBCodigo", 16, 58, 50);
    DBCodigo->setMaxLength(3);
    DBCodigo->setEnabled(false);
    core::CriaRotulo(TbsFicha, "LblNome", "Nome")->setGeometry(80, 40, 60, 16);
    DBNome = campo(TbsFicha, "DBNome", 80, 58, 240);
    DBNome->setMaxLength(30);
    core::CriaRotulo(TbsFicha, "LblData", "Data")->setGeometry(16, 88, 60, 16);
    DBData = campo(TbsFicha, "DBData", 16, 106, 80);
    DBData->setInputMask(QStringLiteral("99/99/99;_"));
    LblDsemana = core::CriaRotulo(TbsFicha, "LblDsemana", "Dia da semana");
    LblDsemana->setGeometry(104, 108, 140, 16);
    core::CriaRotulo(TbsFicha, "LblValor", "Valor")->setGeometry(16, 136, 60, 16);
    DBValor = campo(TbsFicha, "DBValor", 16, 154, 100);
    VinculaCampo(DBCodigo, QStringLiteral("CODIGO"));
    VinculaCampo(DBNome, QStringLiteral("NOME"));
    VinculaCampo(DBValor, QStringLiteral("VALOR"));
    // textChanged also fires on setText, so the weekday follows a date loaded by mostraData as
    // well as one typed.
    connect(DBData, &QLineEdit::textChanged, this, [this] { DBDataChange(); });
}

// Fills the unbound date edit from the current row: 5 March 2024 shows as "05/03/24", and a row
// without a valid date leaves the edit blank.
void TFrmDolar::mostraData()
{
    const QDate d = DM->Moedas[QStringLiteral("DATA")].asDate();
    DBData->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString());
}

void TFrmDolar::Incluir()
{
    // Must come before the setFocus below, since Qt gives no focus to a disabled widget.
    DBCodigo->setEnabled(true);
    TFrmManPageControl::Incluir();
    // The edit is not bound, so it would still show the date of the last row edited.
    DBData->clear();
    DBCodigo->setFocus();
}

void TFrmDolar::Alterar()
{
    TFrmManPageControl::Alterar();
    mostraData();
}

void TFrmDolar::Cancelar()
{
    TFrmManPageControl::Cancelar();
    DBCodigo->setEnabled(false);
}

void TFrmDolar::DBDataChange()
{
    QDate d;
    if (Bib::DataDigitadaCompleta(DBData->text(), &d))
        LblDsemana->setText(Bib::DiaDaSemana(d));
}

void TFrmDolar::Confirmar()
{
    // With no edit pending there is no date to store and the base is called directly. A bad date
    // returns before the base runs, so the row stays in edit and the code edit keeps its state.
    if (DM->Moedas.editing()) {
        QDate d;
        if (!Bib::DataDigitadaCompleta(DBData->text(), &d))
            return;
        DM->Moedas[QStringLiteral("DATA")].setValue(d);
    }
    TFrmManPageControl::Confirmar();
    DBCodigo->setEnabled(false);
}

void TFrmDolar::Excluir()
{
    // An empty table has no current code to look up, so the usage query is skipped.
    if (!DM->Moedas.isEmpty()) {
        db::Query uso(&DM->connection());
        uso.setSql(QStringLiteral("select count(*) from livros where moeda = :moeda"));
        uso.setParam(QStringLiteral("moeda"), DM->Moedas[QStringLiteral("CODIGO")].asString());
        uso.open();
        if (uso.field(0).asInteger() > 0) {
            if (ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção")))
                ui::warning(QStringLiteral("Existem produtos cadastrados com esta moeda. Não é possível excluir"));
            return;
        }
    }
    TFrmManPageControl::Excluir();
}

} // namespace nvx::catalog
