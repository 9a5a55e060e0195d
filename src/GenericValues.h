#ifndef GENERICVALUES_H
#define GENERICVALUES_H

#include <cstddef>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

// Size a caller's buffer must have for GenericValueT::getValue and
// GenericValues::getValue when it passes no size of its own: large enough
// for every number and for the longest string setting.
const int MAX_GENERIC_VALUE_TEXT = 256;

// Limits of a settings file: longer lines and words are refused.
const int MAX_SETTINGS_LINE = 256;  // a line must be shorter than this
const int MAX_SETTINGS_WORD = 100;  // a name or value word must be shorter

enum GenericValueKind {
  GENERIC_VALUE_DOUBLE = 0,
  GENERIC_VALUE_STRING = 1,
  GENERIC_VALUE_BOOLEAN = 2,
  GENERIC_VALUE_INTEGER = 3
};

// One registered setting: a name and the address of the owner's variable.
// A string setting also knows the size of the owner's buffer, so that a
// value that does not fit is refused instead of written past its end.
class GenericValueT
{
  std::string      m_strName;
  void            *m_vAddress;
  GenericValueKind m_type;
  size_t           m_iBufferSize;  // string settings only, zero included

public:
  GenericValueT( const char *str, void *vAddr, GenericValueKind t,
                 size_t iBufferSize = 0 );

  const char      *getName( ) const;
  GenericValueKind getType( ) const { return m_type; }

  bool  setValue( const char *strValue );
  char *getValue( char  *strValue,
                  size_t iValueSize = MAX_GENERIC_VALUE_TEXT ) const;
  void  show( std::ostream &out, const char *strSeparator ) const;
};

// Base of every named-settings table. The entries point into the derived
// object's own members, so a table must never be copied.
class GenericValues
{
  std::string                                 m_strClassName;
  std::vector<std::unique_ptr<GenericValueT>> m_values;

public:
  explicit GenericValues( const char *strName );
  virtual ~GenericValues( );

  GenericValues( const GenericValues & ) = delete;
  GenericValues &operator=( const GenericValues & ) = delete;

  const char *getClassName( ) const;
  int         getValuesTotal( ) const;

  // One overload per kind of variable, so that the compiler checks that a
  // setting's name is bound to a variable of the kind its text is read as;
  // a text setting takes its buffer's size from the array itself.
  bool addSetting( const char *strName, double *dValue );
  bool addSetting( const char *strName, int *iValue );
  bool addSetting( const char *strName, bool *bValue );
  template <size_t N>
  bool addSetting( const char *strName, char ( &strValue )[N] )
  {
    return addValue( strName, strValue, GENERIC_VALUE_STRING, N );
  }

  GenericValueT *getValuePtr( const char *strName ) const;
  GenericValueT *getValuePtr( int iIndex ) const;  // registration order

  virtual char *getValue( const char *strName, char *strValue,
                          size_t iValueSize = MAX_GENERIC_VALUE_TEXT );
  virtual bool  setValue( const char *strName, const char *strValue );
  virtual bool  readValues( const char *strFile, const char *strSeparator );
  virtual bool  saveValues( const char *strFile, const char *strSeparator,
                            bool bAppend );
  virtual void  show( std::ostream &out, const char *strSeparator );

private:
  bool addValue( const char *strName, void *vAddress, GenericValueKind type,
                 size_t iBufferSize );
  bool readLine( const char *strFile, int iLineNr, std::string strLine,
                 const char *strSeparator );
};

#endif
