/*
 * Turns the base entry-label screen into one for an event: the start date gives way to an event
 * code, and the base gets its list query from here. The code enters DBForn by typing, which looks
 * up the name through DBFornChange, or from the picker in BtnFornClick, which sets code and name
 * together. consultaLista reads the text of DBForn, so that field decides the list and LblForn is
 * there for display.
 */
#include "shipping/tfrmetiqev.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace nvx::shipping {

using nvx::core::DM;

TFrmEtiqEv::TFrmEtiqEv(QWidget* parent) : TFrmCEtiqf(parent)
{
    setObjectName(QStringLiteral("FrmEtiqEv"));
    setWindowTitle(QStringLiteral("Congresso/Eventos"));
    LblProcesso->setText(u8("Impressão de Etiquetas"));
    LbInicio->hide();
    EdtInicio->hide();
    // The added fields take the parent of the base's BtnFiltrar, so that they share the panel laid
    // out by criterios_.
    QWidget* corpo = BtnFiltrar->parentWidget();
    criterios_->addWidget(core::CriaRotulo(corpo, "LbForn", "Congresso/Evento"), 0, 0);
    DBForn = new QLineEdit(corpo);
    DBForn->setObjectName(QStringLiteral("DBForn"));
    DBForn->setToolTip(u8("Digite o código do Congresso/Evento"));
    core::Maiusculas(DBForn);
    criterios_->addWidget(DBForn, 0, 1);
    BtnForn = core::CriaBotao(corpo, "BtnForn", "&C", 0, "Selecione o Congresso/Evento");
    criterios_->addWidget(BtnForn, 0, 2);
    LblForn = core::CriaRotulo(corpo, "LblForn");
    LblForn->setMinimumWidth(260);
    criterios_->addWidget(LblForn, 0, 3);
    colunasGrade(QStringLiteral("Congresso/Evento"), QStringLiteral("NFiscal"));
    Liga(BtnForn, [this] { BtnFornClick(); });
    connect(DBForn, &QLineEdit::textChanged, this, [this] { DBFornChange(); });
    FormCreate();
}

void TFrmEtiqEv::FormCreate()
{
    TFrmCEtiqf::FormCreate();
    core::LISTA_IMAGENS(this);
}

void TFrmEtiqEv::TratarComandoSistema(core::ComandoSistema comando)
{
    TFrmCEtiqf::TratarComandoSistema(comando);
}

void TFrmEtiqEv::DBFornChange()
{
    const QString codigo = DBForn->text().trimmed();
    // The lookup starts at the sixth character: "12345" just clears the name, "123456" is
    // searched.
    if (codigo.size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblForn->setText(DM->CF[QStringLiteral("NOME")].asString().trimmed());
    else
        LblForn->clear();
}

void TFrmEtiqEv::BtnFornClick()
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmCliforn"), {}}, this, QStringLiteral("BtnFornClick"));
    if (escolhido.isEmpty())
        return;
    {
        // Without the blocker, setText would fire DBFornChange and look up a name that the picker
        // has already returned.
        const QSignalBlocker bloqueio(DBForn);
        DBForn->setText(escolhido.value(QStringLiteral("CODIGO")).toString().trimmed());
    }
    LblForn->setText(escolhido.value(QStringLiteral("NOME")).toString().trimmed());
    DBForn->setFocus();
}

bool TFrmEtiqEv::consultaLista(QString& sql, QVariantMap& p)
{
    sql = QStringLiteral("select ctr.nped, ctr.dtped, ctr.nf, ctr.serie, ctr.es, ctr.vlped, ctr.cliforn, cf.nome, ' ' as imp from ctr "
                         "inner join cliforn cf on ctr.cliforn = cf.codigo and cf.tipo = 'C' "
                         "where ctr.cliforn = :evento and ctr.op = 'E' and ctr.filial = :filial "
                         "order by ctr.dtped, ctr.nped");
    // The code is bound as a parameter, so typed quotes cannot alter the statement.
    p = {{QStringLiteral("evento"), DBForn->text().trimmed()}, {QStringLiteral("filial"), core::principal().vFilial}};
    return true;
}

QString TFrmEtiqEv::semLinhas() const
{
    return u8("Não existem notas/pedidos para este Congresso/Evento");
}

} // namespace nvx::shipping
