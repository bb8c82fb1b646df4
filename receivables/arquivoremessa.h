#pragma once
// The file of a remittance while it is written: a private temporary file beside
// the name chosen, renamed over that name only when the whole step has worked.
// Until then, and when the step fails, no file of that name appears or changes.
#include <QString>
#include <memory>

class QTemporaryFile;

namespace nvx::db {
class Transaction;
}

namespace nvx::receivables {

class ArquivoRemessa {
public:
    explicit ArquivoRemessa(QString nome);
    ~ArquivoRemessa();
    ArquivoRemessa(const ArquivoRemessa&) = delete;
    ArquivoRemessa& operator=(const ArquivoRemessa&) = delete;

    // Creates the temporary file; false when the folder does not take it.
    bool cria();
    // Where a writer that opens the file by name writes it.
    QString caminhoTemporario() const;
    // Writes the whole content; raises a Portuguese error when it cannot.
    void grava(const QByteArray& conteudo);
    // Renames the temporary file over the name; raises when it cannot.
    void publica();
    // Removes the published file again (the step failed after the rename).
    void retira();
    // The end of the step: renames the file over its name, then commits `t`; a
    // failing commit takes the file away again.
    void publicaECommita(db::Transaction& t);

private:
    QString nome_;
    std::unique_ptr<QTemporaryFile> temporario_;
    bool publicado_ = false;
};

} // namespace nvx::receivables
