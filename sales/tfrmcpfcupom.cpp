/*
 * Asks for the tax document to print on a receipt and stores the digits in the application
 * context. PerguntaCPFCupom prepares the dialog from the party's record, shows it and copies the
 * answer; the dialog itself just validates what was typed.
 */
#include "sales/tfrmcpfcupom.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "sales/camposdialogo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::sales {

TFrmCPFCupom::TFrmCPFCupom(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmCPFCupom"));
    setWindowTitle(QStringLiteral("Impressão de Cupom Fiscal"));
    QFormLayout* form = FormularioDialogo(*this);
    lbInformacao = new QLabel(this);
    lbInformacao->setObjectName(QStringLiteral("lbInformacao"));
    form->addRow(lbInformacao);
    LblNome = new QLabel(QStringLiteral("CONSUMIDOR"), this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    form->addRow(LblNome);
    NDOCTO = LinhaDialogo(this, "NDOCTO", 18);
    form->addRow(QStringLiteral("CPF/CNPJ:"), NDOCTO);
    chkbxDadosCompletos = new QCheckBox(QStringLiteral("Incluir dados completos do cliente"), this);
    chkbxDadosCompletos->setObjectName(QStringLiteral("chkbxDadosCompletos"));
    form->addRow(chkbxDadosCompletos);
    BtnOK->setText(QStringLiteral("&Sim"));
    BtnCancelar->setText(QStringLiteral("&Não"));
}

void TFrmCPFCupom::BtnOKClick()
{
    // Punctuation is dropped before validation, so "123.456" is judged as "123456".
    const QString documento = Bib::SoNumeros(NDOCTO->text());
    if (!documento.isEmpty() && !Bib::ValidaCNPJCPF(QString(), documento, QString())) {
        // The dialog stays open with the focus on the document for correction.
        NDOCTO->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

void PerguntaCPFCupom(const QString& cliforn, const QString& documento)
{
    TFrmCPFCupom f;
    f.lbInformacao->setText(QStringLiteral("Informar CPF/CNPJ no ") + documento + QStringLiteral("?"));
    // "000001" is the consumer: there is no record to look up, so the label keeps its default
    // "CONSUMIDOR" and the full-data box stays visible.
    if (cliforn != QLatin1String("000001")) {
        db::Query q(&core::DM->connection());
        q.setSql(QStringLiteral("select nome, cgc from cliforn where codigo=:codigo"));
        q.setParam(QStringLiteral("codigo"), cliforn);
        q.open();
        // A code without a record leaves the default name and an empty document, and the question
        // is still asked.
        if (!q.isEmpty()) {
            f.LblNome->setText(q[QStringLiteral("NOME")].asString().trimmed());
            f.NDOCTO->setText(Bib::SoNumeros(q[QStringLiteral("CGC")].asString()));
        }
        // Hidden for any identified party, whether or not its record was found.
        f.chkbxDadosCompletos->hide();
    }
    // Confirming an empty field stores an empty text, which replaces a document kept from an
    // earlier question.
    if (f.showModal() == ui::mrOk)
        core::contexto().CPFCupom = Bib::SoNumeros(f.NDOCTO->text());
}

} // namespace nvx::sales
