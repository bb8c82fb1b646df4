// The supplier order files of TFrmEmail: the folder and name of each layout, the
// order read from the data module's buffer, the file written and attached.
#include "core/bib/bib_pastas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "mail/arquivopedidoff.h"
#include "mail/tfrmemail.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cmath>

namespace nvx::mail {

using core::DM;

namespace {

// A closed or exhausted dataset gives an empty string, so the order can be read field by field
// without checking the company and user rows first.
QString textoPedFF(db::DataSet& ds, const char* nome)
{
    return ds.active() && !ds.eof() ? ds[QString::fromLatin1(nome)].asString() : QString();
}

QDate dataServidorPedFF()
{
    core::Principal& p = core::principal();
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : core::agoraServidor().date();
}

// The folder of the order files beside the server folder: in it on the file
// engine, beside it (in its parent) on the server engine.
QString pastaPedFF(const QString& nome)
{
    // cleanPath drops a trailing slash, which would make path() return the folder itself instead
    // of its parent. With DirBase "/dados/nv/" and the name PedFF, SQLite gives "/dados/nv/PedFF"
    // and the other engine "/dados/PedFF".
    const QString base = QDir::cleanPath(core::principal().DirBase);
    const bool arquivo = DM->connection().backend() == db::Backend::SQLite;
    return (arquivo ? base : QFileInfo(base).path()) + QLatin1Char('/') + nome;
}

// The memo's lines as the layouts count them: none for an empty memo, no empty
// line after a final line break.
QStringList linhasMemoPedFF(const QString& texto)
{
    // Splitting an empty text would give one empty line, not none.
    if (texto.isEmpty())
        return {};
    QStringList l = texto.split(QLatin1Char('\n'));
    // Just one empty line is dropped: a text of "a", "b" and a final break gives two lines, while
    // "a" followed by two breaks keeps one blank line after it.
    if (l.last().isEmpty())
        l.removeLast();
    for (QString& s : l)
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
    return l;
}

// Takes the header from the company and user rows and the items from DM->AuxPed. The walk leaves
// AuxPed on its first row, so callers lose the position they had in it.
PedidoFF pedidoDoBuffer(const QString& memo, const QString& vNPed)
{
    PedidoFF p;
    db::DataSet& e = DM->Empr;
    db::DataSet& us = DM->US;
    p.cnpj = textoPedFF(e, "CGC").remove(QRegularExpression(QStringLiteral("[^0-9]")));
    p.razaoSocial = textoPedFF(e, "RAZSOCIAL");
    p.usuario = core::principal().vUsuario;
    // The user's e-mail decides for all three sender fields, so the two sources do not mix: a user
    // with an e-mail but no telephone gives an empty telephone, not the company's.
    const bool usuario = !textoPedFF(us, "EMAIL").trimmed().isEmpty();
    p.contatoNome = (usuario ? textoPedFF(us, "NOME_EMAIL") : textoPedFF(e, "CONTATO")).trimmed();
    p.contatoTelefone = (usuario ? textoPedFF(us, "TEL_EMAIL") : textoPedFF(e, "TELRES")).trimmed();
    p.remetente = (usuario ? textoPedFF(us, "EMAIL") : textoPedFF(e, "EMAIL")).trimmed();
    p.observacoes = linhasMemoPedFF(memo);
    p.data = dataServidorPedFF();
    p.vNPed = vNPed;
    db::DataSet& it = DM->AuxPed;
    // A closed buffer gives an order with its header and no items; leaving here also keeps the
    // disableControls and enableControls calls paired.
    if (!it.active())
        return p;
    it.disableControls();
    for (it.first(); !it.eof(); it.next())
        p.itens.append({it[QStringLiteral("NPED")].asString().trimmed(), it[QStringLiteral("ISBN")].asString(),
                        it[QStringLiteral("TITULO")].asString(), std::llround(it[QStringLiteral("QTDE")].asFloat())});
    it.first();
    it.enableControls();
    return p;
}

} // namespace

// Sets ArqPedFF for the writers, so it must run before them. HTML needs no file name and leaves
// ArqPedFF as it was; false means that the folder could not be created.
bool TFrmEmail::AchaNomeArq()
{
    const QString leiaute = Layout->currentText();
    if (leiaute == QLatin1String("HTML"))
        return true;
    const QString pasta = pastaPedFF(QStringLiteral("PedFF"));
    if (!QDir(pasta).exists() && !Bib::CriaDiretorio(pasta))
        return false;
    // Only the number is wanted here, so the memo is left empty. Padding turns "1234" into
    // "001234"; a number longer than six characters is kept whole.
    const QString nped = pedidoDoBuffer(QString(), vNPed).numero().rightJustified(6, QLatin1Char('0'));
    if (leiaute == QLatin1String("Pedido NV"))
        ArqPedFF = pasta + QStringLiteral("/PED_") + textoPedFF(DM->Empr, "CGC").remove(QRegularExpression(QStringLiteral("[^0-9]")))
                   + QLatin1Char('_') + nped + QStringLiteral(".TXT");
    else if (leiaute == QLatin1String("Pearson"))
        ArqPedFF = pasta; // the day's file is taken by the writer, first free number
    else
        ArqPedFF = pasta + QStringLiteral("/PED") + core::principal().vFilial + nped + QStringLiteral(".TXT");
    return true;
}

// Gives false only when a layout refuses the order with ErroLeiautePedido; other exceptions pass
// through to the caller.
bool TFrmEmail::Corpo_FornFil()
{
    if (!AchaNomeArq())
        return true;
    const QString leiaute = Layout->currentText();
    core::Ampulheta ampulheta;
    try {
        if (leiaute == QLatin1String("HTML"))
            PedFFHTML();
        else if (leiaute == QLatin1String("Pedido NV"))
            PedFFNV();
        else if (leiaute == QLatin1String("Texto Fixo"))
            PedFFTexto();
        else if (leiaute == QLatin1String("Texto CSV"))
            PedFFCSV();
        else if (leiaute == QLatin1String("Loyola"))
            PedFFLoyola();
        else if (leiaute == QLatin1String("Pearson"))
            PedFFPearson();
        else if (leiaute == QLatin1String("Oxford"))
            PedFFOxford();
    } catch (const ErroLeiautePedido& e) {
        ampulheta.desliga();
        ui::ui().message(QStringLiteral("Atenção"), e.mensagem(), ui::Icon::Warning);
        return false;
    }
    return true;
}

// The bytes are composed before the write is called, so a layout that throws leaves the disk and
// the attachments alone. Writing the same path again does not attach it twice.
void TFrmEmail::gravaPedFF(const QString& leiaute, const QString& caminho)
{
    GravaArquivoPedidoFF(caminho, BytesPedidoFF(leiaute, pedidoDoBuffer(MemoEmail->toPlainText(), vNPed)));
    if (!Anexos.contains(caminho))
        Anexos << caminho;
}

void TFrmEmail::PedFFNV()
{
    gravaPedFF(QStringLiteral("Pedido NV"), ArqPedFF);
}

void TFrmEmail::PedFFTexto()
{
    gravaPedFF(QStringLiteral("Texto Fixo"), ArqPedFF);
}

void TFrmEmail::PedFFCSV()
{
    gravaPedFF(QStringLiteral("Texto CSV"), ArqPedFF);
}

void TFrmEmail::PedFFOxford()
{
    gravaPedFF(QStringLiteral("Oxford"), ArqPedFF);
}

// Does not use ArqPedFF: this layout has its own folder and takes its name from vNPed, so "1234"
// gives PedidoLoyola001234.TXT.
void TFrmEmail::PedFFLoyola()
{
    const QString pasta = pastaPedFF(QStringLiteral("PedLoyola"));
    if (!QDir(pasta).exists() && !Bib::CriaDiretorio(pasta))
        return;
    gravaPedFF(QStringLiteral("Loyola"), pasta + QStringLiteral("/PedidoLoyola") + vNPed.trimmed().rightJustified(6, QLatin1Char('0'))
                                             + QStringLiteral(".TXT"));
}

void TFrmEmail::PedFFPearson()
{
    // The file is composed first, so that a refused order takes no number of the day.
    const QByteArray bytes = BytesPedidoFF(QStringLiteral("Pearson"), pedidoDoBuffer(MemoEmail->toPlainText(), vNPed));
    // ArqPedFF holds a folder for this layout. The reserved file is remembered, so writing again
    // rewrites it instead of taking another number; a new one is reserved only when none is held
    // or the folder has changed.
    if (arqPearson_.isEmpty() || QFileInfo(arqPearson_).path() != QDir::cleanPath(ArqPedFF))
        arqPearson_ = ReservaArquivoPearson(ArqPedFF, dataServidorPedFF());
    GravaArquivoPedidoFF(arqPearson_, bytes);
    if (!Anexos.contains(arqPearson_))
        Anexos << arqPearson_;
}

} // namespace nvx::mail
