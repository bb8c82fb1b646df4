/*
 * Edits the countries through the data module's single PAISES dataset, which the list, the bound
 * fields and both static helpers share. The constructor and Nome open it on demand and leave it
 * open, so neither needs the other to have run first. Escolhe shows the form modally and then
 * reads the chosen country from the dataset's current row.
 */
#include "parties/tfrmpaises.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace nvx::parties {

using nvx::core::DM;

TFrmPaises::TFrmPaises(QWidget* parent) : TFrmManPageControl(&DM->PAISES, parent)
{
    setObjectName(QStringLiteral("FrmPaises"));
    setWindowTitle(QStringLiteral("Cadastro de Países"));
    if (!DM->PAISES.active())
        DM->PAISES.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("BACEN")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("BACEN")});
    struct Campo {
        const char* nome;
        const char* rotulo;
        const char* coluna;
        int y;
    };
    // Each label sits at `y` with its box 18 below: 50 and 68, then 98 and 116. The name field
    // continues the same step of 48.
    for (const Campo& c : {Campo{"DBCodigo", "Código", "CODIGO", 50}, Campo{"DBBacen", "BACEN", "BACEN", 98}}) {
        auto* r = new QLabel(QString::fromUtf8(c.rotulo), TbsFicha);
        r->setGeometry(16, c.y, 80, 16);
        auto* s = new QSpinBox(TbsFicha);
        s->setObjectName(QString::fromLatin1(c.nome));
        // A QSpinBox stops at 99 by default, so the range is widened before the field is bound.
        s->setRange(0, 99999);
        s->setGeometry(16, c.y + 18, 80, 22);
        VinculaCampo(s, QString::fromLatin1(c.coluna));
    }
    nvx::core::CriaRotulo(TbsFicha, "LblNome", "Nome")->setGeometry(16, 146, 60, 16);
    auto* nome = new QLineEdit(TbsFicha);
    nome->setObjectName(QStringLiteral("DBNome"));
    nome->setMaxLength(60);
    nome->setGeometry(16, 164, 300, 22);
    VinculaCampo(nome, QStringLiteral("NOME"));
}

bool TFrmPaises::Escolhe(int& codigo, QString& nome, QWidget* parent)
{
    TFrmPaises f(parent);
    f.DefinirBotoes(false);
    f.showModal();
    // An empty table has no current row to read, even if the form reports a selection. On false,
    // `codigo` and `nome` keep the caller's values.
    if (!f.Selecionado || DM->PAISES.isEmpty())
        return false;
    codigo = DM->PAISES[QStringLiteral("CODIGO")].asInteger();
    nome = DM->PAISES[QStringLiteral("NOME")].asString();
    return true;
}

QString TFrmPaises::Nome(int codigo)
{
    if (codigo <= 0)
        return QString();
    if (!DM->PAISES.active())
        DM->PAISES.open();
    return DM->PAISES.lookup(QStringLiteral("CODIGO"), {codigo}, QStringLiteral("NOME")).toString();
}

} // namespace nvx::parties
