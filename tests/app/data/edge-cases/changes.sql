-- Run on the vacation provision demo database (60 rows): the cases where SQLite and PostgreSQL store
-- or compare differently. The amounts become exact decimals, some with 15 significant digits; names
-- hold quotes and ':' (one looks like a placeholder); descriptions are null; transfers fall on the
-- last day of the month with a time, at the last millisecond, and at midnight of the next month.
ALTER TABLE ProvisaoFerias RENAME TO Gerada;
CREATE TABLE ProvisaoFerias ("Compet" DATE, "CodigoEmpresa" INTEGER, "CodigoEstab" INTEGER,
  "ClassifOrgan" TEXT, "CodigoFuncContr" INTEGER, "NomeFunc" TEXT, "CodigoLocalCtb" INTEGER,
  "CodigoOutEmpEmp" INTEGER, "CodigoCentroCusto" INTEGER, "AJUSTEREMUNERACAO" DECIMAL(15,2),
  "AJUSTETERCOFERIAS" DECIMAL(15,2), "AJUSTEINSS" DECIMAL(15,2), "AJUSTEFGTS" DECIMAL(15,2),
  "AJUSTEPIS" DECIMAL(15,2), "PROVISAOMESREMUNERACAO" DECIMAL(15,2), "PROVISAOMESTERCOFERIAS" DECIMAL(15,2),
  "PROVISAOMESINSS" DECIMAL(15,2), "PROVISAOMESFGTS" DECIMAL(15,2), "PROVISAOMESPIS" DECIMAL(15,2),
  "DIFERENCAPAGAMENTOREMUNERACAO" DECIMAL(15,2), "DIFERENCAPAGAMENTOTERCOFERIAS" DECIMAL(15,2),
  "DIFERENCAPAGAMENTOINSS" DECIMAL(15,2), "DIFERENCAPAGAMENTOFGTS" DECIMAL(15,2),
  "DIFERENCAPAGAMENTOPIS" DECIMAL(15,2), "DATAINICIAL" DATE, "VALORSAL" DECIMAL(15,2), "NOMEESTAB" TEXT,
  "DESCRORGAN" TEXT, "DESCRLOCALCTB" TEXT, "NOMEOUTEMP" TEXT, "DESCRCENTROCUSTO" TEXT, "SEQ" INTEGER,
  "NOMEEMPRESA" TEXT);
INSERT INTO ProvisaoFerias SELECT * FROM Gerada ORDER BY rowid;
DROP TABLE Gerada;

UPDATE ProvisaoFerias SET PROVISAOMESREMUNERACAO = 1234567890123.45, VALORSAL = 9876543210987.65
 WHERE rowid = 1;
UPDATE ProvisaoFerias SET AJUSTEREMUNERACAO = -999999999999.99, PROVISAOMESINSS = 0.01 WHERE rowid = 2;
UPDATE ProvisaoFerias SET NomeFunc = 'D''Ávila: "Zé" :pCompet' WHERE rowid IN (3, 4);
UPDATE ProvisaoFerias SET DESCRCENTROCUSTO = NULL, NOMEOUTEMP = NULL WHERE rowid % 3 = 0;

UPDATE Funcionario SET NomeFunc = 'O''Neil: -- não é comentário' WHERE rowid = 1;
DELETE FROM TransfFuncSaida;
INSERT INTO TransfFuncSaida SELECT CodigoEmpresa, CodigoFuncContr, '2026-11-30 23:59:59' FROM Funcionario
 WHERE rowid = 1;
INSERT INTO TransfFuncSaida SELECT CodigoEmpresa, CodigoFuncContr, '2026-11-30 23:59:59.999' FROM Funcionario
 WHERE rowid = 2;
INSERT INTO TransfFuncSaida SELECT CodigoEmpresa, CodigoFuncContr, '2026-12-01 00:00:00' FROM Funcionario
 WHERE rowid = 3;
INSERT INTO TransfFuncSaida SELECT CodigoEmpresa, CodigoFuncContr, '2026-11-01' FROM Funcionario
 WHERE rowid = 4;
