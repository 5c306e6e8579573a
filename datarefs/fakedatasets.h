#pragma once

#include <QString>
#include <QVariant>

class QIODevice;
class TfrxReport;
class TfrxReportDataSets;
class TfrxUserDataSet;

// Scans a template (the file FileName when it exists, else Stream from its
// current position) and fills Sets with one fake user data set per data set
// the template refers to: Name and UserName as first met, except that names
// the template pairs on one object (DataSet="frxDBDataset1"
// DataSetName="Orders") make one data set with that Name and UserName and the
// fields of both; ten records
// (rbFirst, reCount, 10) and the fields in the order first met. Sets is
// cleared first (its items only). True exactly when the root element is
// TfrxReport. The fake data sets have no owner and stay alive, entered in
// the process-wide data set registry, until the process ends. Text that is
// not XML raises the XML reader's error.
bool ReconstructFakeDataSets(TfrxReportDataSets& Sets, const QString& FileName, QIODevice* Stream);

// A run over fake data cannot open the template's own database data sets
// (queries, tables: no connection here). Each of them in Report is replaced,
// wherever the report refers to it, by the fake data set of Sets that has its
// user name or component name, or by a new fake one (ten records) when Sets
// has none, so that its bands print fake records instead of nothing. The new
// ones are appended to Sets.
void SubstituteFakeDataSets(TfrxReport& Report, TfrxReportDataSets& Sets);

// Binds a template loaded into Report to the fake data sets Sets, as a run
// over fake data does: SubstituteFakeDataSets, every fake field answering
// GetFakeValue, and each fake data set among the report's data sets.
void UseFakeDataSets(TfrxReport& Report, TfrxReportDataSets& Sets);

// The value every field of every fake data set reads: twenty zeros.
void GetFakeValue(const QString& VarName, QVariant& Value);
// The same for the newer value event shape: ten zeros. Attached to no data set.
void GetFakeNewValue(const void* Sender, const QString& VarName, QVariant& Value);
