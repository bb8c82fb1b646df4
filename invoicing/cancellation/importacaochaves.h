#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace nvx::db {
class Connection;
}
namespace nvx::nfe {
class TNvNFe;
}

namespace nvx::invoicing {

// The access keys of supplier notes taken from a folder of the suppliers' NF-e XML
// files. A file is applied only when it is an authorised NF-e addressed to the
// company: model 55, the company's CNPJ as addressee, a signature that verifies and
// an authorisation protocol (100 or 150) for the very key of the document. The key
// goes to the one supplier note of the branch it belongs to (the key's issuer,
// series and full number; failing that, the number's last six digits within the
// key's month), never over a key already recorded; each file is one transaction.
// Every file not applied leaves one problem line.
class ImportacaoChaves {
public:
    ImportacaoChaves(db::Connection& conexao, const QString& filial, const QString& cnpjEmpresa);
    ~ImportacaoChaves();
    ImportacaoChaves(const ImportacaoChaves&) = delete;
    ImportacaoChaves& operator=(const ImportacaoChaves&) = delete;

    enum class Desfecho { Importada, SemNota, Recusada };

    // One file of the folder: `linha` gets the problem line of a refusal.
    Desfecho Importa(const QString& pasta, const QString& arquivo, QString& linha);

    // Every "*.xml" of the folder in name order; `progresso` after each file with the
    // processed and imported counts. The problem lines in `log`.
    void ImportaPasta(const QString& pasta, QStringList& log);

    std::function<void(int processadas, int importadas)> progresso;
    int Processadas = 0;
    int Importadas = 0;

    // The "*.xml" entries of a folder, in name order.
    static QStringList ArquivosXML(const QString& pasta);

private:
    Desfecho aplica(const QString& chave, const QString& arquivo, QString& linha);

    db::Connection& conexao_;
    QString filial_;
    QString cnpjEmpresa_;
    std::unique_ptr<nfe::TNvNFe> componente_;
};

} // namespace nvx::invoicing
