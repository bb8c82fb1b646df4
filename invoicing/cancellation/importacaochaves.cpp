/*
 * Writes the access key of each supplier NF-e file into the xml column of the matching nfiscal
 * row. A folder run hands each file to a check that loads it into the one component the object
 * owns, and a file that passes goes on to the database step. That step takes issuer, series,
 * number and month from the key itself, not from other fields of the document. The problem line is
 * filled before the steps that can fail, so an early return or an exception already has its
 * message.
 */
#include "invoicing/cancellation/importacaochaves.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QDir>

#include <exception>

namespace nvx::invoicing {

namespace {

// Reduces formatted values to their digits so they can be compared: "12.345.678/0001-95" becomes
// "12345678000195". Text without digits gives an empty string.
QString soDigitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// The supplier notes of the branch whose party (registry row of the note's kind)
// has the key's CNPJ: the condition shared by both ways of matching a number.
const QString kNotasDoEmitente = QStringLiteral(
    " from nfiscal n where n.filial=? and n.tpnf='NE' and n.nossanf=? and n.serie in (?,?) and n.nf=?"
    " and exists (select 1 from cliforn p where p.codigo=n.cliforn and p.cgc=? and p.tipo=case n.tipocf"
    " when 'CL' then 'C' when 'FF' then 'F' else 'X' end)");

} // namespace

ImportacaoChaves::ImportacaoChaves(db::Connection& conexao, const QString& filial, const QString& cnpjEmpresa)
    : conexao_(conexao), filial_(filial), cnpjEmpresa_(soDigitos(cnpjEmpresa)), componente_(new nfe::TNvNFe)
{
    nfe::TDFeSSL& ssl = componente_->SSL();
    ssl.SetSSLCryptLib(nfe::cryWinCrypt);
    ssl.SetSSLHttpLib(nfe::httpWinHttp);
    ssl.SetSSLXmlSignLib(nfe::xsMsXml);
}

// Defined here because the header only forward-declares TNvNFe, and unique_ptr needs the complete
// type to delete it.
ImportacaoChaves::~ImportacaoChaves() = default;

QStringList ImportacaoChaves::ArquivosXML(const QString& pasta)
{
    // Name filters ignore case by default in QDir, so "A.XML" is listed too. IgnoreCase here
    // affects only the sorting.
    return QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

ImportacaoChaves::Desfecho ImportacaoChaves::Importa(const QString& pasta, const QString& arquivo, QString& linha)
{
    // This text also serves a loader exception, a file without exactly one note and a model other
    // than 55, since those returns leave it as it is.
    linha = QStringLiteral("Erro ao carregar arquivo: ") + pasta + QLatin1Char('/') + arquivo;
    nfe::TNotasFiscais& notas = componente_->NotasFiscais();
    // The component is reused from file to file; without this, Count() would include the notes of
    // earlier files.
    notas.Clear();
    try {
        if (!notas.LoadFromFile(QDir(pasta).filePath(arquivo)) || notas.Count() != 1)
            return Desfecho::Recusada;
    } catch (const std::exception&) {
        return Desfecho::Recusada;
    }
    nfe::NotaFiscal& nota = notas[0];
    const nfe::TNFe& n = nota.NFe();
    if (n.Ide.modelo != 55)
        return Desfecho::Recusada;
    if (soDigitos(n.Dest.CNPJCPF) != cnpjEmpresa_) {
        linha = QStringLiteral("Nota destinada a outro CNPJ: ") + arquivo;
        return Desfecho::Recusada;
    }
    // The Id attribute is "NFe" followed by the 44 digits of the key; only the digits are kept.
    const QString chave = soDigitos(n.infNFe.ID);
    const nfe::TProcNFe& prot = n.procNFe;
    // The key is validated before aplica cuts it by fixed positions.
    if ((prot.cStat != 100 && prot.cStat != 150) || prot.chNFe.trimmed() != chave || !nfe::ChaveAcessoValida(chave)) {
        linha = QStringLiteral("Nota sem protocolo de autorização: ") + arquivo;
        return Desfecho::Recusada;
    }
    QString erro;
    // Matching the protocol's digest with the signature's ties the authorisation to this content,
    // not just to the same key.
    if (!componente_->SSL().VerificarAssinatura(QString::fromLatin1(nota.XMLOriginal()), erro)
        || prot.digVal.trimmed() != n.signature.DigestValue.trimmed()) {
        linha = QStringLiteral("Assinatura inválida: ") + arquivo;
        return Desfecho::Recusada;
    }
    return aplica(chave, arquivo, linha);
}

ImportacaoChaves::Desfecho ImportacaoChaves::aplica(const QString& chave, const QString& arquivo, QString& linha)
{
    // Zero-based positions in the 44 digits: year and month at 2, CNPJ at 6, series at 22, number
    // at 25.
    const QString cnpj = chave.mid(6, 14);
    const int serie = chave.mid(22, 3).toInt();
    const int numero = chave.mid(25, 9).toInt();
    // Number 1234567 gives "234567" and 4711 gives "004711".
    const QString seis = numero > 999999 ? QString::number(numero).right(6) : QString::number(numero).rightJustified(6, u'0');
    linha = QStringLiteral("Erro editando nota: ") + seis + QStringLiteral(" - Emit: ") + cnpj
        + QStringLiteral(" Arquivo: ") + arquivo;
    // The order must follow the placeholders of kNotasDoEmitente. The series goes in twice because
    // it may be stored plain or padded, as "1" or "001".
    const QVariantList notaDoEmitente{filial_,
                                      false,
                                      QString::number(serie),
                                      QString::number(serie).rightJustified(3, u'0'),
                                      numero,
                                      cnpj};
    const QString semChave = QStringLiteral(" and (n.xml is null or n.xml='')");
    try {
        db::Transaction t(conexao_);
        // The full number first: a note of that number, keyed or not, is the note of
        // the file, and no other note of the same last digits is looked at.
        QVariantList p{chave};
        p << notaDoEmitente;
        int alterados = conexao_.exec(QStringLiteral("update nfiscal set xml=? where nped in (select n.nped")
                                          + kNotasDoEmitente + semChave + QStringLiteral(")"),
                                      p);
        // Zero updated rows can also mean that the full number exists with its key already
        // recorded; the count tells the two apart and keeps the short-number search from touching
        // another note.
        if (alterados == 0 && numero > 999999
            && conexao_.scalar(QStringLiteral("select count(*)") + kNotasDoEmitente, notaDoEmitente).toInt() == 0) {
            // Notes recorded with only the last six digits, within the key's month.
            const QDate mes(2000 + chave.mid(2, 2).toInt(), chave.mid(4, 2).toInt(), 1);
            // Index 5 is the number, since the key was put in front of the list. "000042" is
            // searched as 42.
            p[5] = seis.toInt();
            // Half-open range: a key with 2412 covers 2024-12-01 up to, but not including,
            // 2025-01-01.
            p << mes << mes.addMonths(1);
            alterados = conexao_.exec(QStringLiteral("update nfiscal set xml=? where nped in (select n.nped")
                                          + kNotasDoEmitente + semChave
                                          + QStringLiteral(" and n.dtemissao>=? and n.dtemissao<?)"),
                                      p);
        }
        // The update has already run by now, so the rollback is what takes the key off the several
        // rows.
        if (alterados > 1) {
            linha = QStringLiteral("Mais de uma nota seria editada, nota: ") + seis + QStringLiteral(" - Emit: ") + cnpj
                + QStringLiteral(" Arquivo: ") + arquivo;
            t.rollback();
            return Desfecho::Recusada;
        }
        if (alterados == 0) {
            linha = QStringLiteral("Nenhuma nota de fornecedor sem chave encontrada: ") + arquivo;
            t.rollback();
            return Desfecho::SemNota;
        }
        t.commit();
        return Desfecho::Importada;
    } catch (const std::exception&) {
        return Desfecho::Recusada;
    }
}

void ImportacaoChaves::ImportaPasta(const QString& pasta, QStringList& log)
{
    // Both counters restart on each run, so they describe only the latest folder.
    Processadas = Importadas = 0;
    for (const QString& arquivo : ArquivosXML(pasta)) {
        ++Processadas;
        QString linha;
        // A refused file does not end the loop; its line is logged and the next file follows.
        const Desfecho d = Importa(pasta, arquivo, linha);
        if (d == Desfecho::Importada)
            ++Importadas;
        else
            log << linha;
        if (progresso)
            progresso(Processadas, Importadas);
    }
}

} // namespace nvx::invoicing
